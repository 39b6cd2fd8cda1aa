#include "engine/host/Engine.h"

#include "engine/internal/SceneAccess.h"
#include "engine/internal/SceneFiles.h"
#include "engine/internal/Scheduler.h"
#include "engine/internal/Trace.h"
#include "engine/media/AnimationSystem.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/SoundClip.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics3D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Device.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraNoise.h"
#include "engine/scene/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScaleToFit.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace {
nlohmann::ordered_json prefJson(const PreferenceStore::Value& v) {
    if (auto i = std::get_if<int>(&v)) return *i;
    if (auto f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}
} // namespace

Engine::Engine(EngineConfig config)
    : config_(config), random_(config.seed), trace_(std::make_unique<Trace>()), content_(config.contentRoot) {
    time_.setStep(config.step);
    trace_->setClock(&time_);
    time_.onTimeScale = [this](float s) { trace_->event("timescale", {{"value", s}}); };
    prefs_.setLog(&log_); // a store in memory tells of odd values too
    prefs_.onWrite = [this](const std::string& key, const PreferenceStore::Value& v) {
        trace_->event("pref", {{"key", key}, {"value", prefJson(v)}});
    };
    log_.onLine = [this](Log::Level level, const std::string& text) {
        const char* lv = level == Log::Level::Error     ? "error"
                         : level == Log::Level::Warning ? "warning"
                                                        : "info";
        trace_->event("log", {{"level", lv}, {"text", text}});
    };
    // Every tap, press and key as a device fed it, so that a dropped tap shows in the trace.
    input_.watch([this](const FedInput& e) {
        if (!trace_->enabled()) return;
        if (e.kind == FedInput::Kind::Key) {
            trace_->event("input", {{"what", "key"}, {"key", e.key}, {"down", e.down}});
            return;
        }
        float y = static_cast<float>(screen_->height()) - e.pos.y;
        if (e.kind == FedInput::Kind::Wheel) {
            trace_->event("input", {{"what", "wheel"}, {"x", e.pos.x}, {"y", y}, {"notches", e.notches}});
            return;
        }
        const char* what = e.kind == FedInput::Kind::Down   ? "down"
                           : e.kind == FedInput::Kind::Move ? "move"
                                                            : "up";
        trace_->event("input", {{"what", what}, {"x", e.pos.x}, {"y", y}, {"finger", e.finger}});
    });
    content_.addKind<Sprite>("sprites", {".svg", ".png"}, &Sprite::load);
    content_.addKind<AnimatorController>("animations", {".json"},
                                         [this](const std::filesystem::path& f, const std::string& n) {
                                             return AnimatorController::load(f, n, content_);
                                         });
    content_.addKind<SoundClip>("sounds", {".json"}, &SoundClip::load);
    registry_.add<Animator>().add<AudioSource>().add<SpriteRenderer>();
    registry_.add<Canvas>()
        .add<RectTransform>()
        .add<Image>()
        .add<Text>()
        .add<Button>()
        .add<ScrollRect>()
        .add<Mask>()
        .add<ScaleToFit>();
    registry_.add<Camera>().add<VirtualCamera>().add<CameraNoise>();
    registry_.add<SphereCollider>()
        .add<CapsuleCollider>()
        .add<BoxCollider>()
        .add<MeshCollider>()
        .add<Rigidbody>();
    registry_.add<CircleCollider2D>().add<PolygonCollider2D>().add<Rigidbody2D>();
    // The headless platform services; a window build swaps in real backends and settings.
    // Physics first: it opens the frame.
    physics3D_ = &addSystem(std::make_unique<Physics3D>());
    physics2D_ = &addSystem(std::make_unique<Physics2D>());
    animation_ = &addSystem(std::make_unique<AnimationSystem>());
    audio_ = &addSystem(std::make_unique<AudioSystem>());
    screen_ = &addSystem(std::make_unique<ScreenInterface>(*this));
    device_ = &addSystem(std::make_unique<Device>(*this));
    screen_->safeAreaSource = [d = device_] { return d->safeArea(); };
    ads_ = &addSystem(std::make_unique<AdService>(*this));
    scene_ = std::make_unique<Scene>(*this);
    scenes_ = std::make_unique<SceneManager>(*scene_, log_);
    scenes_->lockstep = config.lockstepLoading;
    sceneFiles_ = std::make_unique<SceneFiles>(*this);
    scenes_->fallback = [this](std::string_view name) { return sceneFiles_->sourceFor(name); };
    SceneAccess::scheduler(*scene_).onError = [this](const std::string& m) { log_.error(m); };
}

Engine::~Engine() {
    shutdown();
    scenes_.reset(); // joins any loader thread before the scene goes
    sceneFiles_.reset();
    scene_.reset(); // the scene's objects may still talk to the systems on their way out
    systems_.clear();
}

Status Engine::shutdown() {
    Status saved = prefs_.close(); // says what was lost, in one line
    Status traced = trace_->flush();
    return !traced ? traced : saved;
}

Status Engine::openTrace(const std::string& target) {
    return trace_->open(target);
}

Status Engine::traceStatus() {
    return trace_->ok() ? Status{} : trace_->flush();
}

Status Engine::checkContent() {
    return sceneFiles_->checkAll();
}

std::vector<std::string> Engine::sceneFileNames() const {
    return sceneFiles_->sceneNames();
}

std::vector<std::string> Engine::templateFileNames() const {
    return sceneFiles_->templateNames();
}

void Engine::reloadScene() {
    sceneFiles_->reload();
    scenes_->loadScene(scene_->name());
}

void Engine::frame() {
    if (screen_->height() > screen_->width()) {
        if (upright_ || uprightFrames_ >= 2) {
            heldFrame();
            return;
        }
        // Turned upright: two more frames of the game first, "pause" pressed in the first and let
        // go in the second, so that a game under the request is paused (time stopped, its pause
        // menu up) rather than only held.
        if (uprightFrames_++ == 0) {
            input_.action("pause", true);
            input_.action("pause", false);
        }
    } else {
        uprightFrames_ = 0;
    }
    if (upright_) {
        upright_ = false;
        audio_->setPaused(soundWasHeld_);
        input_.action("pause", true); // let go in the next frame
        input_.action("pause", false);
    }
    time_.advance();
    SceneAccess::scheduler(*scene_).setClock(time_.timeAsDouble(), time_.frameCount());
    scenes_->poll();
    for (auto& s : systems_)
        s->physics(*scene_);
    for (auto& s : systems_)
        s->input(*scene_); // devices queue their events
    input_.beginFrame();   // and this frame sees them
    // An advertisement on screen takes every tap, click and key: none reaches the game beneath.
    input_.setCovered(ads_->showing() != nullptr);
    for (auto& s : systems_)
        s->pointerEvents(*scene_);
    scene_->runStart();
    scene_->runUpdate();
    scene_->runRoutines();
    for (auto& s : systems_)
        s->animate(*scene_);
    scene_->runLateUpdate();
    scene_->runRemovals();
    scenes_->applyPending();
    for (auto& s : systems_)
        s->endFrame(*scene_);
    if (prefs_.hasPendingWrites()) prefs_.commit(); // a failure is logged once by the store
    for (auto& s : systems_)
        s->draw(*scene_);
    trace_->endFrame();
}

void Engine::heldFrame() {
    if (!upright_) {
        upright_ = true;
        soundWasHeld_ = audio_->paused();
        audio_->setPaused(true);
    }
    time_.hold();
    for (auto& s : systems_)
        s->input(*scene_); // the window's events still come (the turn back to landscape)
    input_.beginFrame();
    input_.setCovered(true);
    for (auto& s : systems_)
        s->draw(*scene_);
    trace_->endFrame();
}

void Engine::runFrames(uint64_t frames) {
    for (uint64_t i = 0; i < frames; ++i)
        frame();
}

void Engine::runSeconds(double seconds) {
    auto frames = static_cast<uint64_t>(std::llround(seconds / static_cast<double>(config_.step)));
    runFrames(frames);
}
