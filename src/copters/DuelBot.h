#pragma once
// An automatic pair of players for the copters duel (`--bot` with the duel as the first scene).
// Each side holds its fire button, watches its cannon swing, and lets go a moment after the
// cannon points at the opponent, a mob or a power-up bubble (or when it has held long enough);
// after a win or a tie it replays or goes back through the menus to pick a level, one after the
// other, so one run holds match after match. It plays only through the fire buttons and the
// screen controls, looks only at what is drawn, and draws no game random numbers. With one
// player it flies Ruvo alone, against the computer's Tasi.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/EngineSystem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GameObject;

/// Plays copters duels for both heroes; keeps the result of each finished match.
class DuelBot : public EngineSystem {
public:
    /// One finished match.
    struct MatchResult {
        std::string winner; ///< "Ruvo", "Tasi" or "Tie"
        std::string level;  ///< "Easy" or "Hard"
        double seconds = 0; ///< from the first frame of the duel to the result's page
    };

    /// `onePlayer`: plays Ruvo only (the computer flies Tasi).
    explicit DuelBot(bool onePlayer = false) : onePlayer_(onePlayer) {}

    void input(Scene& scene) override;

    const std::vector<MatchResult>& results() const { return results_; }
    /// Shots fired by each side.
    uint64_t shots(int side) const { return sides_[side].shots; }

private:
    struct Side {
        const char* hero = "";     // "Ruvo", "Tasi"
        const char* opponent = ""; // the other
        // Where it looks: its fire button, its reload mark, its cannon and muzzle, the foe.
        std::string button, reload, cannon, muzzle, foe;
        int finger; // the finger on the screen
        bool holding = false;
        double heldSince = 0;
        std::optional<double> releaseAt; // a moment after the cannon came on target
        std::optional<Vec2> at;          // where the finger is
        uint64_t shots = 0;
    };

    /// The object at `path` ("A/B/C") if it is active, as `Scene::find` gives it; the path is
    /// looked up again only once the scene's tree changed.
    GameObject* at(Scene& scene, std::string_view path) const;
    void tap(Scene& scene, const char* path);
    void playSide(Scene& scene, Side& side);
    bool onTarget(Scene& scene, const Side& side) const;
    void endOfMatch(Scene& scene, const std::string& winner, const char* page);
    void liftFingers(Scene& scene);

    double clock_ = 0;
    double lastTap_ = -1e9;
    std::optional<Vec2> pendingUp_;
    uint64_t duel_ = 0; // the duel's controls, to tell a new match from the last
    double matchStart_ = 0;
    bool onePlayer_ = false;
    bool leveled_ = false; // a level was picked in the menu in this run
    bool matchOver_ = false;
    double overSince_ = 0;
    std::string level_ = "Easy";
    int menuTrips_ = 0;
    std::mt19937 rng_{7}; // the bot's own reactions, apart from the game's draws
    Side sides_[2] = {side("Ruvo", "Tasi", 1), side("Tasi", "Ruvo", 2)};
    static Side side(const char* hero, const char* opponent, int finger);
    // Paths found in the scene's tree as it stood at `pathsAt_` (of `pathsIn_`).
    struct PathHash {
        using is_transparent = void; // looked up by a view, no text made
        size_t operator()(std::string_view p) const { return std::hash<std::string_view>{}(p); }
    };
    mutable std::unordered_map<std::string, Ref<GameObject>, PathHash, std::equal_to<>> paths_;
    mutable const Scene* pathsIn_ = nullptr;
    mutable uint64_t pathsAt_ = 0;
    std::vector<MatchResult> results_;
};
