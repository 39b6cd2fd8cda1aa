#include "app/Game.h"

#include "common/SoundSwitches.h"
#include "copters/CoptersBehaviours.h"
#include "copters/DuelBot.h"
#include "engine/host/InputRecorder.h"
#include "engine/host/InputScript.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/Sprite.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Device.h"
#include "engine/sdl/SdlPictures.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/ui/ScreenInterface.h"
#include "pirate/PirateBehaviours.h"
#include "pirate/PirateBot.h"
#include "scores/ScoresBehaviours.h"
#include "shell/ShellBehaviours.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <tuple>

namespace {
// Whether `out` is the store `store` or one of the files SQLite keeps beside it.
bool isStoreFile(const std::filesystem::path& out, const std::filesystem::path& store) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path file = store.string() + suffix;
        std::error_code a, b;
        if (fs::exists(out, a) && fs::exists(file, b)) {
            if (fs::equivalent(out, file, ec)) return true;
        } else if (fs::weakly_canonical(fs::absolute(out, a), a) ==
                   fs::weakly_canonical(fs::absolute(file, b), b)) {
            return true;
        }
    }
    return false;
}
} // namespace

Game::Game(Options options) : options_(std::move(options)), startedAt_(SdlPlatform::seconds()) {}

double Game::millisecondsSinceStart() const {
    return 1000.0 * (SdlPlatform::seconds() - startedAt_);
}

void Game::registerScenes(SceneManager&) {
    // Every scene comes from content/scenes/; code-built scenes (for tools) would join here.
}

std::string Game::firstScene(const SceneManager& scenes) {
    return scenes.has("Principal_Menu") ? "Principal_Menu" : "Empty";
}

void Game::registerTypes(Registry& registry) {
    registerShellBehaviours(registry);
    registerPirateBehaviours(registry);
    registerCoptersBehaviours(registry);
    registerScoresBehaviours(registry);
}

int Game::checkContent() {
    Engine& e = *engine_;
    // A folder without the scene the game starts in is not the game's content, however clean.
    std::string first = options_.scene.empty() ? "Principal_Menu" : options_.scene;
    if (!e.scenes().has(first)) {
        printError(e.content().root().string() + " has no scenes/" + first +
                   ".json, the scene the game starts in: it is not the game's content");
        return 1;
    }
    Status s = e.checkContent();
    if (!s) {
        printError(s.error());
        return 1;
    }
    std::printf("content in %s is fine: %zu scenes, %zu templates\n", e.content().root().c_str(),
                e.sceneFileNames().size(), e.templateFileNames().size());
    return 0;
}

Status Game::init() {
    // A recording says the run it was made in; the command line still wins where it speaks.
    std::vector<ScriptEvent> script;
    ScriptSettings recorded;
    if (!options_.inputFile.empty()) {
        auto events = InputScript::load(options_.inputFile, &recorded);
        if (!events) return Status::failure(events.error());
        script = std::move(events.value());
        if (recorded.scene && options_.scene.empty()) options_.scene = *recorded.scene;
        if (recorded.seed && !options_.seedGiven) options_.seed = *recorded.seed;
        if (recorded.window && !options_.windowGiven)
            std::tie(options_.windowWidth, options_.windowHeight) = *recorded.window;
        if (recorded.step && !options_.stepGiven) options_.step = static_cast<float>(*recorded.step);
        // A replay ends with the frame the recorded run ended with.
        if (recorded.endFrame && !options_.frames && !options_.seconds) options_.frames = *recorded.endFrame;
    }
    EngineConfig cfg;
    cfg.step = options_.step;
    cfg.seed = options_.seed;
    if (!options_.contentDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options_.contentDir, ec))
            return Status::failure("--content: " + options_.contentDir + " is not a folder");
        cfg.contentRoot = options_.contentDir;
    }
    engine_ = std::make_unique<Engine>(cfg);
    Engine& e = *engine_;
    e.log().stderrPrefix = kMessagePrefix;
    registerTypes(e.registry());

    DeviceSettings device;
    if (!options_.deviceModel.empty()) device.model = options_.deviceModel;
    if (!options_.safeArea.empty()) {
        auto area = Device::parseSafeArea(options_.safeArea);
        if (!area) return Status::failure("--safe-area: " + area.error());
        device.safeArea = area.value();
    }
    if (!options_.clock.empty()) {
        auto start = Device::parseClock(options_.clock);
        if (!start) return Status::failure(start.error());
        device.clockStart = start.value();
    }
    e.device().configure(device);
    AdService& ads = e.ads();
    if (!options_.adUnit.empty()) ads.settings.interstitialUnitId = options_.adUnit;
    ads.settings.failLoads = options_.adFail;
    if (options_.checkContent) {
        // The check decodes every picture in full, as drawing in a window would.
        e.content().setVerifier<Sprite>(&decodeSpriteFully);
        return {};
    }
    // A file of the content that cannot even be looked at (a looping link) is refused at once.
    if (Status s = e.content().checkEntries(); !s) return s;

    std::filesystem::path dir = options_.dataDir;
    std::string where;
    if (dir.empty()) {
        dir = PreferenceStore::defaultDirectory(&where);
        // The automatic player keeps its results and tallies to itself: its own store, never the
        // player's (whose fifty best it would push out).
        if (options_.bot) dir /= "bot";
    }
    // An output written over the store would truncate it under the open store.
    std::vector<std::pair<const char*, std::string>> outputs = {{"--trace", options_.traceFile},
                                                                {"--record", options_.recordFile}};
    for (auto& shot : options_.screenshots)
        outputs.emplace_back("--screenshot", shot.file);
    for (auto& [flag, out] : outputs)
        if (!out.empty() && out != "-" && isStoreFile(out, dir / "prefs.sqlite3"))
            return Status::failure(std::string(flag) + " " + out +
                                   " is the preference store; write it somewhere else");

    if (!options_.traceFile.empty())
        if (Status s = e.openTrace(options_.traceFile); !s) return s;
    if (!where.empty()) e.log().warning(where);
    if (recorded.content)
        if (std::string now = InputRecorder::contentFingerprint(e.content().root()); now != *recorded.content)
            e.log().warning("the recording " + options_.inputFile + " was made on other content (" +
                            *recorded.content + ", this is " + now + " in " + e.content().root().string() +
                            "): the replay may go another way");
    // A store that cannot be used is logged and the run goes on with defaults.
    (void)e.prefs().open(dir / "prefs.sqlite3", &e.log());
    // The duel's choice of players, as the level panel would store it.
    if (options_.players) e.prefs().setInt("Players", options_.players);
    // The player's music and sound-effect switches, as they were left.
    applySoundSwitches(e.prefs(), e.audio());

    ScreenInterface& screen = e.screen();
    screen.setWindowSize(options_.windowWidth, options_.windowHeight);
    // The duel's two fire buttons and pause, from the keyboard.
    e.input().bindAction("fire_left", "left shift");
    e.input().bindAction("fire_right", "right shift");
    e.input().bindAction("pause", "escape");
    e.input().bindAction("resume", "escape"); // the key that paused the game resumes it
    // Keys a player finds at once, next to the shifts.
    e.input().bindAction("fire_left", "a");
    e.input().bindAction("fire_right", "l");

    if (!options_.inputFile.empty()) {
        auto& player = e.addSystem(
            std::make_unique<InputScript>(std::move(script), options_.windowWidth, options_.windowHeight));
        player.locate = [&screen](GameObject& g) { return screen.centreOf(g); };
    }

    // The bot plays duels when the run starts in the duel, pirate games otherwise.
    if (options_.bot) {
        if (options_.scene == "Cannon_Copters")
            duelBot_ = &e.addSystem(std::make_unique<DuelBot>(e.prefs().getInt("Players", 2) == 1));
        else
            bot_ = &e.addSystem(std::make_unique<PirateBot>());
    }

    registerScenes(e.scenes());
    std::string first = options_.scene.empty() ? firstScene(e.scenes()) : options_.scene;
    if (!e.scenes().has(first)) {
        std::string known;
        for (auto& n : e.sceneFileNames())
            known += (known.empty() ? "" : ", ") + n;
        return Status::failure("there is no scene named \"" + first + "\" (scenes: " + known + ")");
    }
    if (!options_.headless || !options_.screenshots.empty()) {
        SdlPlatformSettings ps;
        ps.window = !options_.headless;
        ps.width = options_.windowWidth;
        ps.height = options_.windowHeight;
        ps.verbose = options_.verbose;
        // Pictures rasterised once are kept for the next start: beside the data of a run given
        // its own folder (tests, tools), else in the player's cache folder; a headless run
        // without a folder of its own keeps none, so it never writes into the player's.
#ifndef __EMSCRIPTEN__
        // (A browser page keeps none: its files live in memory and go with the page.)
        if (!options_.dataDir.empty())
            ps.spriteCache = dir / "sprite-cache";
        else if (!options_.headless)
            ps.spriteCache = SdlPlatform::defaultSpriteCache();
#endif
        ps.firstScene = first;
        for (auto& shot : options_.screenshots)
            ps.screenshots.push_back({shot.file, shot.seconds});
        // The first scene is read while the window opens (most of that is the graphics driver
        // starting); loading it below takes what was read.
        if (ps.window) e.scenes().prepareAhead(first);
        auto platform = SdlPlatform::create(e, std::move(ps));
        if (!platform) return Status::failure(platform.error());
        platform_ = &e.addSystem(std::move(platform.value()));
        windowAt_ = millisecondsSinceStart();
    }
    if (!options_.recordFile.empty()) {
        auto recorder = InputRecorder::open(e, options_.recordFile, first, options_.seed);
        if (!recorder) return Status::failure(recorder.error());
        recorder_ = &e.addSystem(std::move(recorder.value()));
    }
    if (!e.scenes().loadNow(first)) return Status::failure("the scene \"" + first + "\" could not be loaded");
    sceneAt_ = millisecondsSinceStart();
    return {};
}

int Game::run(const std::atomic<bool>* stop, std::atomic<bool>* started) {
    started_ = started;
    Engine& e = *engine_;
    std::optional<uint64_t> frames = options_.frames;
    if (options_.seconds) frames = static_cast<uint64_t>(std::llround(*options_.seconds / options_.step));
    if (!options_.headless) return runWindowed(stop, frames);
    // Headless screenshots with no end given: the run ends with the last picture.
    if (!frames && platform_ && platform_->pendingScreenshots() > 0)
        frames = static_cast<uint64_t>(std::llround(platform_->lastScreenshotSeconds() / options_.step)) + 1;
    if (started_) started_->store(true);
    for (uint64_t i = 0; !frames || i < *frames; ++i) {
        if (stop && stop->load()) break;
        e.frame();
    }
    return finish();
}

int Game::finish() {
    // The store says in its own line what it could not save; a trace that could not be written
    // is said here, since the log would write to it.
    Engine& e = *engine_;
    // A recording that could not be written whole is a failed run, as a trace is.
    Status recorded = recorder_ ? recorder_->finish() : Status{};
    Status s = e.shutdown();
    if (Status t = e.traceStatus(); !t) printError(t.error());
    return s && recorded ? 0 : 1;
}

int Game::runWindowed(const std::atomic<bool>* stop, std::optional<uint64_t> frames) {
#ifdef __EMSCRIPTEN__
    (void)stop;
    (void)frames;
    return runInBrowser();
#else
    WindowClock clock;
    clock.owed = options_.step;
    clock.last = SdlPlatform::seconds();
    while (windowFrame(clock, stop, frames)) {
    }
    return finish();
#endif
}

bool Game::windowFrame(WindowClock& clock, const std::atomic<bool>* stop, std::optional<uint64_t> frames) {
    Engine& e = *engine_;
    if ((stop && stop->load()) || platform_->quitRequested() || (frames && clock.done >= *frames))
        return false;
    // Game frames keep their fixed step; real time says how many are due before each drawn
    // frame, and a stall (a dragged window, a slow disk, a hidden page) drops time rather than
    // catching up.
    constexpr int kMostStepsPerDraw = 4;
    const double step = options_.step;
    double now = SdlPlatform::seconds();
    // While a new scene's pictures are made the game waits, as it waits for a scene being read.
    if (!platform_->preparingScene()) clock.owed += std::min(now - clock.last, 0.25);
    clock.last = now;
    int steps = 0;
    double stepsFrom = now;
    for (; !platform_->preparingScene() && clock.owed >= step && steps < kMostStepsPerDraw &&
           (!frames || clock.done < *frames);
         ++steps, ++clock.done) {
        e.frame();
        clock.owed -= step;
    }
    clock.steps = steps;
    clock.stepSeconds = steps ? SdlPlatform::seconds() - stepsFrom : 0;
    if (steps == kMostStepsPerDraw) clock.owed = std::min(clock.owed, step);
    platform_->present();
    if (!shown_) {
        shown_ = true;
        if (started_) started_->store(true);
        if (options_.verbose) {
            auto ms = [](double v) { return std::to_string(std::lround(v)) + " ms"; };
            e.log().info("start-up: window ready at " + ms(windowAt_) + ", first scene made at " +
                         ms(sceneAt_) + ", first frame shown at " + ms(millisecondsSinceStart()) + " (" +
                         std::to_string(platform_->spritesRasterised()) + " pictures rasterised, " +
                         std::to_string(platform_->spritesFromCache()) + " read from the sprite cache)");
        }
    }
#ifndef __EMSCRIPTEN__
    if (steps == 0) SdlPlatform::idle(); // without vsync, do not spin between steps
#endif
    return true;
}
