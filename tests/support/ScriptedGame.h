#pragma once
// The real game, headless on the real content, played through an input script with a store of
// its own; every trace event is kept. Scene tests use it as a player's run of the game.
#include "app/Game.h"
#include "engine/internal/Trace.h"
#include "engine/scene/GameObject.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

class ScriptedGame {
public:
    TempDir dir;
    std::unique_ptr<Game> game;
    std::vector<nlohmann::ordered_json> trace;

    ScriptedGame() = default;
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;
    ~ScriptedGame() { game.reset(); }

    /// Starts the game in `scene` (empty: the main menu) playing `script`; says whether it started
    /// (a failed start also fails the test).
    bool start(const std::string& script, const std::string& scene = "") {
        std::ofstream(dir / "input.txt") << script;
        Options o;
        o.headless = true;
        if (!scene.empty()) o.scene = scene;
        o.dataDir = (dir / "data").string();
        o.inputFile = (dir / "input.txt").string();
        game = std::make_unique<Game>(o);
        Status s = game->init();
        EXPECT_TRUE(s) << s.error();
        if (!s) return false;
        e().log().toStderr = false;
        e().trace().listener = [this](const nlohmann::ordered_json& j) { trace.push_back(j); };
        return true;
    }
    Engine& e() { return game->engine(); }
    Scene& s() { return e().scene(); }
    GameObject* find(const std::string& path) { return s().findPath(path); }
    /// Plays frames until the run has lasted `seconds` (run time, which goes on while paused).
    void until(double seconds) {
        while (e().time().unscaledTime() + 1e-9 < seconds)
            e().frame();
    }
    /// Objects of this name made so far.
    int created(const std::string& name) const {
        int n = 0;
        for (auto& j : trace)
            n += j["ev"] == "create" && j["name"] == name;
        return n;
    }
};
