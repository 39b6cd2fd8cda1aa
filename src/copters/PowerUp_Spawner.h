#pragma once
// The power-up bubbles of the duel's sky: every 6 to 8 seconds one rises from the spawner,
// holding a shield, health or a missile (its picture's name says which). The hero whose shot
// touches a bubble gets what it holds. Bubbles are left to their own animation; the win screen
// removes the spawner with its bubbles.
#include "engine/scene/Behaviour.h"

#include <memory>
#include <string>
#include <vector>

class Sprite;
class SoundClip;

class PowerUp_Spawner : public Behaviour {
public:
    std::vector<std::shared_ptr<const Sprite>>
        powerUps; ///< pictures 0 to 2; "shield", "health", else a missile
    std::vector<std::shared_ptr<const SoundClip>> powerUpsAudios; ///< entry 0: power-up 0's pickup sound
    Ref<GameObject> rocketAudio;            ///< template: the sound of a collected missile
    Ref<GameObject> ruvoCannon, tasiCannon; ///< the cannons, with `Bullet_Instance`
    Ref<GameObject> bubble;                 ///< template: the bubble
    Ref<GameObject> ruvoShield, tasiShield; ///< the shield objects, with `Shield`
    Ref<GameObject> ruvoHealth, tasiHealth; ///< the health bars
    std::shared_ptr<const Sprite> healthFull, healthMid, healthLow;

    void start() override;
    /// The endless bubble schedule.
    Routine spawnPowerUps();
    /// Gives the power-up named `powerUpName` to `player` ("Ruvo", or else Tasi).
    void setPlayer(std::string powerUpName, std::string player);
    /// Applies a power-up to the hero whose shield, health bar and cannon are passed.
    void setPowerUp(const std::string& powerUpName, GameObject* shield, GameObject* playerHealth,
                    GameObject* cannon);
    /// Shows a health bar's picture for a health value.
    void changeBarColor(float health, GameObject* healthBar);

    static void describe(Describe<PowerUp_Spawner>& d);

private:
    void release();
};
