#pragma once
// The computer as Tasi, when the level panel's choice is one player ("Players" = 1). It flies
// Tasi through Tasi's own fire button and nothing else: it presses the button a human moment
// after the reload lets it, holds it while the cannon swings, and lets go when it judges the
// cannon points at Ruvo, a power-up bubble or a mob, allowing for their flight and the shot's.
// Its judgement is off by an angle drawn anew for every shot, wide on the easy level and narrow
// on the hard one, and on the easy level it is slower to press. The button then belongs to the
// computer: its key and touches no longer press it. With two players it does nothing at all.
#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

class Button;
class Text;

class Computer_Opponent : public Behaviour {
public:
    Ref<GameObject> fireButton; ///< Tasi's fire button (Button and Shot_Action)
    Ref<GameObject> opponent;   ///< Ruvo's hero body, the one to beat
    Ref<GameObject> gamePanel;  ///< the sky panel: mobs, and the power-up bubbles under "PowerUps"
    Ref<Text> keysLabel;        ///< the button's key hint, which says who plays it instead

    /// True when the stored choice is one player against the computer.
    static bool onePlayer(Scene& scene);

    void start() override;
    void update() override;
    void onDisable() override;

    static void describe(Describe<Computer_Opponent>& d);

private:
    /// How quick and how sure the computer is on a level.
    struct Skill {
        float pressMin, pressMax; // seconds from a usable button to the press
        float aimError;           // the widest misjudgement of the angle, degrees
        float longestHold;        // lets go anyway after this long
    };
    const Skill& skill() const;
    bool aimed();
    void release();

    static constexpr int kFinger = 900; // the computer's own finger on the button
    Ref<Button> button_;
    bool holding_ = false;
    std::optional<float> pressAt_;
    float heldSince_ = 0;
    float error_ = 0; // this shot's misjudgement, degrees
    std::optional<float> lastCannonAngle_;
    std::unordered_map<uint64_t, Vec3> lastSeen_; // where each target was in the last frame
};
