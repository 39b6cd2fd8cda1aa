#include "copters/DuelBot.h"

#include "common/Tags.h"
#include "copters/DuelNames.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenInterface.h"

#include <cmath>

namespace {
// What a player does without thinking: a quick look, a short hold, a calm pace on the menus.
constexpr double kReactionMin = 0.05, kReactionMax = 0.3;
constexpr double kLongestHold = 2.5; // lets go anyway: the easy cannons do not swing
constexpr double kMenuPace = 0.8;
constexpr double kResultLook = 1.5; // looks at the result's page before the next match
constexpr float kHeroReach = 2.2f;  // world units either side of the line of fire
constexpr float kSmallReach = 1.4f; // mobs and bubbles

} // namespace

DuelBot::Side DuelBot::side(const char* hero, const char* opponent, int finger) {
    Side s;
    s.hero = hero;
    s.opponent = opponent;
    s.finger = finger;
    std::string copter = std::string("GamePanel/") + hero + "/" + hero + "_Copter";
    s.button = std::string("Canvas/GUI/Fire ") + hero;
    s.reload = s.button + "/Reload";
    s.cannon = copter + "/" + hero + "_Cannon";
    s.muzzle = s.cannon + "/Fire_Point";
    s.foe = std::string("GamePanel/") + opponent + "/" + opponent + "_Copter";
    return s;
}

GameObject* DuelBot::at(Scene& scene, std::string_view path) const {
    if (pathsIn_ != &scene || pathsAt_ != scene.structureChanges()) {
        paths_.clear();
        pathsIn_ = &scene;
        pathsAt_ = scene.structureChanges();
    }
    auto it = paths_.find(path);
    if (it == paths_.end()) // (an object removed changes the tree: no stale entry is left)
        it = paths_.emplace(std::string(path), Ref<GameObject>(scene.findPath(path))).first;
    GameObject* g = it->second.get();
    return g && g->activeInHierarchy() ? g : nullptr;
}

void DuelBot::tap(Scene& scene, const char* path) {
    GameObject* g = at(scene, path);
    if (!g || !g->activeInHierarchy()) return;
    std::optional<Vec2> c = scene.screen().centreOf(*g);
    if (!c) return;
    scene.input().pointerDown(*c, 0);
    pendingUp_ = c;
    lastTap_ = clock_;
}

// Each held button gets its pointerUp where it was pressed, and a release already planned is
// dropped. With nothing held no event is sent, so calling this again and again does no harm.
void DuelBot::liftFingers(Scene& scene) {
    for (Side& s : sides_) {
        if (s.holding && s.at) scene.input().pointerUp(*s.at, s.finger);
        s.holding = false;
        s.releaseAt.reset();
    }
}

void DuelBot::input(Scene& scene) {
    clock_ += scene.time().unscaledDeltaTime();
    if (pendingUp_) {
        scene.input().pointerUp(*pendingUp_, 0);
        pendingUp_.reset();
        return;
    }
    const std::string& name = scene.name();
    bool calm = clock_ - lastTap_ > kMenuPace;
    if (name == "Principal_Menu") {
        if (calm) tap(scene, "Canvas/Play");
        return;
    }
    if (name == "Play_Menu") {
        if (!calm) return;
        if (at(scene, "Canvas/Difficulty/Board/Easy")) {
            level_ = (menuTrips_++ % 2 == 0) ? "Easy" : "Hard";
            tap(scene, level_ == "Easy" ? "Canvas/Difficulty/Board/Easy" : "Canvas/Difficulty/Board/Hard");
            leveled_ = true;
        } else {
            tap(scene, "Canvas/Copters");
        }
        return;
    }
    if (name != "Cannon_Copters") return;
    GameObject* gui = scene.findPath("Canvas/GUI"); // hidden when a match ends
    if (!gui) return;
    if (gui->id() != duel_) { // a new match
        duel_ = gui->id();
        matchStart_ = clock_;
        matchOver_ = false;
        for (Side& s : sides_) {
            s.holding = false;
            s.releaseAt.reset();
            s.at.reset();
        }
    }
    if (!leveled_) { // the run began in the duel: pick a level first, as a player would
        if (calm) tap(scene, "Canvas/GUI/Back");
        return;
    }
    if (!matchOver_) {
        const char* page = nullptr;
        std::string winner;
        if (at(scene, "Canvas/Win Screen/Ruvo Page")) {
            winner = "Ruvo", page = "Canvas/Win Screen/Ruvo Page";
        } else if (at(scene, "Canvas/Win Screen/Tasi Page")) {
            winner = "Tasi", page = "Canvas/Win Screen/Tasi Page";
        } else if (at(scene, "Canvas/Win Screen/Tie/Tie Page")) {
            winner = "Tie", page = "Canvas/Win Screen/Tie/Tie Page";
        }
        if (page) {
            liftFingers(scene);
            endOfMatch(scene, winner, page);
            return;
        }
        if (gui->activeInHierarchy()) {
            for (Side& s : sides_)
                if (!onePlayer_ || &s == &sides_[0]) playSide(scene, s);
        } else {
            liftFingers(scene);
        }
        return;
    }
    if (clock_ - overSince_ > kResultLook && calm) {
        // Replay and the menu by turns.
        const MatchResult& last = results_.back();
        std::string page = last.winner == "Tie" ? "Canvas/Win Screen/Tie/Tie Page"
                                                : "Canvas/Win Screen/" + last.winner + " Page";
        bool replay = results_.size() % 2 == 1;
        tap(scene, (page + (replay ? "/Buttons/Replay" : "/Buttons/Menu")).c_str());
    }
}

void DuelBot::endOfMatch(Scene& scene, const std::string& winner, const char*) {
    matchOver_ = true;
    overSince_ = clock_;
    results_.push_back({winner, level_, clock_ - matchStart_});
    scene.log().info("duel bot: match " + std::to_string(results_.size()) + " (" + level_ + ") " +
                     (winner == "Tie" ? std::string("tie") : winner + " wins") + " after " +
                     std::to_string(static_cast<int>(clock_ - matchStart_)) + " s");
}

bool DuelBot::onTarget(Scene& scene, const Side& side) const {
    GameObject* cannon = at(scene, side.cannon);
    GameObject* muzzle = cannon ? at(scene, side.muzzle) : nullptr;
    if (!cannon || !muzzle) return false;
    Vec3 from = muzzle->position();
    Vec3 dir3 = muzzle->position() - cannon->position();
    Vec2 dir{dir3.x, dir3.y};
    float len = dir.length();
    if (len <= 0) return false;
    dir = dir * (1 / len);
    auto inLine = [&](const Vec3& at, float reach) {
        Vec2 d{at.x - from.x, at.y - from.y};
        float along = d.x * dir.x + d.y * dir.y;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        return along > 0 && across < reach;
    };
    if (GameObject* enemy = at(scene, side.foe); enemy && inLine(enemy->position(), kHeroReach)) return true;
    GameObject* panel = scene.find(duel::GamePanel);
    if (!panel) return false;
    for (size_t i = 0; i < panel->childCount(); ++i) {
        GameObject* g = panel->child(i);
        const std::string& n = g->name();
        if (n == "PowerUps") {
            for (size_t j = 0; j < g->childCount(); ++j)
                if (inLine(g->child(j)->position(), kSmallReach)) return true;
        } else if (has(n, duel::Witch) || has(n, duel::Pirate) || has(n, duel::Robot)) {
            for (size_t j = 0; j < g->childCount(); ++j)
                if (g->child(j)->activeInHierarchy() && inLine(g->child(j)->position(), kSmallReach))
                    return true;
        }
    }
    return false;
}

void DuelBot::playSide(Scene& scene, Side& side) {
    if (!side.holding) {
        if (at(scene, side.reload)) return; // reloading
        GameObject* b = at(scene, side.button);
        if (!b || !b->activeInHierarchy()) return;
        std::optional<Vec2> c = scene.screen().centreOf(*b);
        if (!c) return;
        scene.input().pointerDown(*c, side.finger);
        side.at = c;
        side.holding = true;
        side.heldSince = clock_;
        side.releaseAt.reset();
        return;
    }
    if (!side.releaseAt) {
        if (onTarget(scene, side) || clock_ - side.heldSince > kLongestHold) {
            std::uniform_real_distribution<double> reaction(kReactionMin, kReactionMax);
            side.releaseAt = clock_ + reaction(rng_);
        }
        return;
    }
    if (clock_ >= *side.releaseAt) {
        if (side.at) scene.input().pointerUp(*side.at, side.finger);
        side.holding = false;
        side.releaseAt.reset();
        ++side.shots;
    }
}
