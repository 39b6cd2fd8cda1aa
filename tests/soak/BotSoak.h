#pragma once
// What the two soak tests share: half an hour of one mode played headless by its automatic
// player on the real content, on a step of 1/30 s (the rules are the same, the sampling coarser,
// so that it fits in a few minutes of wall time under the sanitizers), with every error the game
// logs gathered and the most objects the scene held counted.
#include "app/Game.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BotSoak : public testing::Test {
protected:
    static constexpr double kSeconds = 30 * 60;

    TempDir dir;
    std::unique_ptr<Game> game;
    std::vector<std::string> errors; ///< every error line the game logged

    /// Starts the game in `scene` with its automatic player, its store in a folder of its own;
    /// `players` 1 leaves the duel's right-hand side to the computer.
    void start(const char* scene, uint64_t seed, int players = 0) {
        Options o;
        o.players = players;
        o.headless = true;
        o.scene = scene;
        o.bot = true;
        o.seed = seed;
        o.step = 1.0f / 30.0f;
        o.dataDir = (dir / "data").string();
        game = std::make_unique<Game>(o);
        ASSERT_TRUE(game->init());
        Engine& e = game->engine();
        e.log().toStderr = false;
        e.log().onLine = [this](Log::Level level, const std::string& text) {
            if (level == Log::Level::Error) errors.push_back(text);
        };
    }
    Engine& engine() { return game->engine(); }

    /// Plays `seconds` of game time (half an hour unless told) frame by frame, calling `eachFrame`
    /// after each; the most objects the scene held after a frame.
    size_t play(const std::function<void()>& eachFrame = {}, double seconds = kSeconds) {
        Engine& e = engine();
        size_t most = 0;
        while (e.time().unscaledTime() + 1e-6 < seconds) {
            e.frame();
            most = std::max(most, e.scene().objectCount());
            if (eachFrame) eachFrame();
        }
        return most;
    }
};
