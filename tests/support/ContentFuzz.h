#pragma once
// One run of a content reader on arbitrary bytes, shared by the fuzz targets and the ctests that
// replay the files the fuzzers kept: sound definitions, animation controllers and input scripts.
// Whatever the bytes, the reader must refuse them with a message or take them; it must never
// crash, hang or leak, and what it takes must be usable (finite numbers, bounded sizes).
#include "engine/host/Engine.h"
#include "engine/host/InputScript.h"
#include "engine/media/AnimatorController.h"
#include "engine/media/SoundClip.h"
#include "engine/media/Sprite.h"
#include "engine/scene/GameObject.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace contentfuzz {

// A reader took something it should not have: stop loudly, so the fuzzer keeps the input.
inline void require(bool ok) {
    if (!ok) std::abort();
}

/// Synthesises the bytes as a sound definition.
inline void sound(std::string_view bytes) {
    auto clip = SoundClip::synthesize(bytes, "fuzz");
    if (!clip) return;
    require(clip.value()->length() <= 60.0 + 1e-6);
    require(clip.value()->peak() <= 1.0f);
}

/// A content folder with two sprites, for the tracks that name one.
inline Content& animationContent() {
    static std::unique_ptr<Content> c = [] {
        auto root = std::filesystem::temp_directory_path() / "animation-fuzz-content";
        std::filesystem::create_directories(root / "sprites");
        for (const char* n : {"a", "b"})
            std::ofstream(root / "sprites" / (std::string(n) + ".svg"))
                << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"></svg>";
        auto content = std::make_unique<Content>(root);
        content->addKind<Sprite>("sprites", {".svg"}, &Sprite::load);
        return content;
    }();
    return *c;
}

/// Reads the bytes as an animation controller; what it takes has finite values throughout.
inline void animation(std::string_view bytes) {
    auto c = AnimatorController::parse(bytes, "fuzz", animationContent());
    if (!c) return;
    const AnimatorController& a = *c.value();
    require(a.defaultState() >= 0 && a.defaultState() < static_cast<int>(a.states().size()));
    for (const auto& p : a.parameters())
        require(std::isfinite(p.value));
    for (const auto& s : a.states()) {
        require(std::isfinite(s.duration) && std::isfinite(s.speed));
        require(s.next < static_cast<int>(a.states().size()));
        for (const auto& t : s.tracks)
            for (const auto& k : t.keys) {
                require(std::isfinite(k.time));
                for (float v : k.v)
                    require(std::isfinite(v));
            }
        for (const auto& e : s.events)
            require(std::isfinite(e.time));
    }
}

/// An engine with a small scene that scripts can tap, press and call into. It is made anew now
/// and then: keys and fingers that scripts leave held would otherwise add up over a long run.
inline Engine& inputEngine() {
    static std::unique_ptr<Engine> e;
    static int uses = 0;
    if (!e || ++uses % 500 == 0) {
        e.reset();
        auto root = std::filesystem::temp_directory_path() / "input-fuzz-content";
        std::filesystem::create_directories(root);
        EngineConfig cfg;
        cfg.contentRoot = root;
        e = std::make_unique<Engine>(cfg);
        e->log().toStderr = false;
        e->scenes().add("Fuzz", [](Scene& s) {
            GameObject* canvas = s.createObject("Canvas");
            s.createObject("Start", canvas);
            s.createObject("Game Zone");
        });
        e->scenes().loadNow("Fuzz");
    }
    return *e;
}

/// Parses the bytes as an input script and plays what it takes for a few frames.
inline void input(std::string_view bytes) {
    auto events = InputScript::parse(bytes, "fuzz");
    if (!events) return;
    for (const ScriptEvent& ev : events.value())
        require(std::isfinite(ev.time) && std::isfinite(ev.pos.x) && std::isfinite(ev.pos.y));
    Engine& e = inputEngine();
    // Times from the start of this script: shift them onto the engine's clock.
    double now = e.time().unscaledTime();
    for (ScriptEvent& ev : events.value())
        ev.time = now + std::min(ev.time, 0.1);
    InputScript script(std::move(events.value()), 1280, 720);
    for (int i = 0; i < 8; ++i) {
        e.frame();
        script.input(e.scene());
    }
}
} // namespace contentfuzz
