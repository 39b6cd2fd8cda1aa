#pragma once
// A seeded game played by the automatic players, headless on the real content, on a store of its
// own that is gone afterwards.
#include "app/Game.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <string>

namespace bench {

/// Starts `scene` with the bots and seed 1 on a fresh store named `store` in the temporary
/// folder, runs `warmUp` seconds and hands the game to `play`; says whether the game started.
template <class Play>
bool withBotGame(const std::string& scene, const std::string& store, double warmUp, Play&& play) {
    std::filesystem::path data = std::filesystem::temp_directory_path() / store;
    std::filesystem::remove_all(data);
    Options o;
    o.headless = true;
    o.scene = scene;
    o.bot = true;
    o.seed = 1;
    o.dataDir = data.string();
    bool started = false;
    {
        Game game(o);
        started = static_cast<bool>(game.init());
        if (started) {
            game.engine().log().toStderr = false;
            game.engine().runSeconds(warmUp);
            play(game);
            game.engine().shutdown();
        }
    }
    std::filesystem::remove_all(data);
    return started;
}

} // namespace bench
