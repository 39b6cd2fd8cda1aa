#pragma once
// An automatic player for the pirate survival mode (`--bot`). It plays through the input a
// player has, taps at screen pixels, and looks only at what is drawn: the things on the water as
// the main camera shows them, told apart by their names and tags as a player tells the pictures
// apart, the sharks' warning signs on the screen, and the screen controls. It presses Start,
// sails clear of warning marks, falling balls, mines, wood, rocks, swimming sharks (judging
// their course from how they moved) and the lanes their signs announce, inside the walls; it
// takes a token when the way to it is clear; and after a death it reads the time on the end
// menu, signs the result "BOT" on the initials panel, confirms it and plays again from the
// score table, so one run holds many games. It never reads a hazard's plans or the spawner's
// clocks, and draws no game random numbers, so the game it plays is the game a player with the
// same taps would get.
#include "engine/core/Math.h"
#include "engine/scene/EngineSystem.h"
#include "pirate/PirateBotPlanner.h"
#include "pirate/PirateBotSight.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Plays pirate games by tapping the screen; writes a log line for each finished game.
class PirateBot : public EngineSystem {
public:
    /// One finished game.
    struct GameResult {
        std::string score;  ///< the time the end menu shows ("0012")
        double seconds = 0; ///< game seconds from the start tap to the end menu
    };

    /// Seconds before something new on the water is noticed: a player's reaction, not a frame's.
    float reaction = 0.2f;

    void input(Scene& scene) override;

    const std::vector<GameResult>& results() const { return results_; }
    /// Taps sent so far (screen controls and water).
    uint64_t taps() const { return taps_; }

private:
    enum class Phase { Waiting, Playing, Over };

    void tap(Vec2 screen);
    bool tapControl(Scene& scene, const char* path);
    void record(Scene& scene);

    Phase phase_ = Phase::Waiting;
    double clock_ = 0; // the bot's own game clock (frames times the step)
    double lastTap_ = -1e9;
    double phaseSince_ = 0;
    double gameStart_ = 0;
    double gameSeconds_ = 0;
    bool recorded_ = true;
    size_t signed_ = 0; // letter taps made on the initials panel of this game
    std::optional<Vec2> pendingUp_;
    uint64_t taps_ = 0;
    std::vector<GameResult> results_;

    PirateBotSight sight_;
    PirateBotPlanner planner_;
};
