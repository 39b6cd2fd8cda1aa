#include "app/Game.h"

#include "engine/InputScript.h"
#include "shell/ShellBehaviours.h"
#include "engine/ScreenInterface.h"

#include <cmath>
#include <cstdio>

Game::Game(Options options) : options_(std::move(options)) {}

void Game::registerScenes(SceneManager&) {
    // Every scene comes from content/scenes/; code-built scenes (for tools) would join here.
}

std::string Game::firstScene(const SceneManager& scenes) {
    return scenes.has("Principal_Menu") ? "Principal_Menu" : "Empty";
}

void Game::registerTypes(Registry& registry) { registerShellBehaviours(registry); }

int Game::checkContent() {
    Engine& e = *engine_;
    Status s = e.sceneFiles().checkAll();
    if (!s) {
        std::fprintf(stderr, "game: %s\n", s.error().c_str());
        return 1;
    }
    std::printf("content in %s is fine: %zu scenes, %zu templates\n", e.content().root().c_str(),
                e.sceneFiles().sceneNames().size(), e.sceneFiles().templateNames().size());
    return 0;
}

Status Game::init() {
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
    registerTypes(e.registry());
    if (options_.checkContent) return {};

    if (!options_.traceFile.empty())
        if (Status s = e.trace().open(options_.traceFile); !s) return s;

    std::filesystem::path dir = options_.dataDir.empty() ? PreferenceStore::defaultDirectory()
                                                         : std::filesystem::path(options_.dataDir);
    // A store that cannot be used is logged and the run goes on with defaults.
    (void)e.prefs().open(dir / "prefs.sqlite3", &e.log());

    auto& screen = *e.system<ScreenInterface>();
    screen.setWindowSize(options_.windowWidth, options_.windowHeight);
    // The duel's two fire buttons and pause, from the keyboard.
    e.input().bindAction("fire_left", "left shift");
    e.input().bindAction("fire_right", "right shift");
    e.input().bindAction("pause", "escape");

    if (!options_.inputFile.empty()) {
        auto events = InputScript::load(options_.inputFile);
        if (!events) return Status::failure(events.error());
        auto& script = e.addSystem(std::make_unique<InputScript>(std::move(events.value()), options_.windowWidth,
                                                                 options_.windowHeight));
        script.locate = [&screen](GameObject& g) { return screen.centreOf(g); };
    }

    registerScenes(e.scenes());
    std::string first = options_.scene.empty() ? firstScene(e.scenes()) : options_.scene;
    if (!e.scenes().has(first)) {
        std::string known;
        for (auto& n : e.sceneFiles().sceneNames()) known += (known.empty() ? "" : ", ") + n;
        return Status::failure("there is no scene named \"" + first + "\" (scenes: " + known + ")");
    }
    if (!options_.headless)
        e.log().warning("this build has no window yet; running headless");
    if (!e.scenes().loadNow(first)) return Status::failure("the scene \"" + first + "\" could not be loaded");
    return {};
}

int Game::run(const std::atomic<bool>* stop) {
    Engine& e = *engine_;
    std::optional<uint64_t> frames = options_.frames;
    if (options_.seconds) frames = static_cast<uint64_t>(std::llround(*options_.seconds / options_.step));
    for (uint64_t i = 0; !frames || i < *frames; ++i) {
        if (stop && stop->load()) break;
        e.frame();
    }
    e.shutdown();
    return 0;
}
