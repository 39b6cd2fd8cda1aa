#pragma once
// A scene of the test's own played by the game's behaviours: a content folder of its own, with the
// scene and templates the test writes and what it copies from the game's content, an engine on the
// fixed step with every game behaviour registered and its log gathered, and the scene loaded from
// that folder with its templates.
#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/internal/SceneFiles.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct GameScene : testing::Test {
    TempDir dir; ///< the test's content folder
    std::unique_ptr<Engine> e;
    std::vector<std::string> logged;   ///< every line the engine logged
    std::vector<std::string> problems; ///< the warnings and errors among them

    /// Copies a file or folder of the game's content ("animations", "sounds/splash.json") into the
    /// test's folder; without a name, the whole of it.
    void copyFromGame(const std::string& relative = {}) {
        std::filesystem::path from = std::filesystem::path(GAME_SOURCE_DIR) / "content";
        if (relative.empty()) {
            std::filesystem::copy(from, dir.path(), std::filesystem::copy_options::recursive);
            return;
        }
        std::filesystem::path to = dir / relative;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy(from / relative, to, std::filesystem::copy_options::recursive);
    }
    void writeScene(const std::string& name, const std::string& text) {
        dir.write("scenes/" + name + ".json", text);
    }
    void writeTemplate(const std::string& name, const std::string& text) {
        dir.write("templates/" + name + ".json", text);
    }

    /// The engine, on the test's folder, with the game's behaviours.
    void startEngine(EngineConfig cfg = {}) {
        cfg.contentRoot = dir.path();
        e = makeEngine(cfg);
        Game::registerTypes(e->registry());
        e->log().onLine = [this](Log::Level level, const std::string& text) {
            logged.push_back(text);
            if (level != Log::Level::Info) problems.push_back(text);
        };
    }
    /// Loads the scene `name` and plays its first frame; a scene refused fails the test with the
    /// first line logged.
    void openScene(const std::string& name) {
        ASSERT_TRUE(e->scenes().loadNow(name)) << (logged.empty() ? "" : logged[0]);
        e->runFrames(1);
    }

    Scene& s() { return e->scene(); }
    /// The stored copy of a template, as the scene's spawners copy it.
    GameObject& tmpl(const std::string& name) { return *e->sceneFiles().prototype(name).value(); }
};
