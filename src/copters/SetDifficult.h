#pragma once
// The difficulty panel: a level stores its values for the duel to read (the cannons' sweep speed
// and the damage of a bullet and of a missile), clears the keys of the match before, and loads
// the duel behind the loading screen. Closing the panel stores nothing.
#include "engine/scene/Behaviour.h"

class SetDifficult : public Behaviour {
public:
    Ref<GameObject> loadSceneM; ///< carries the scene loader

    /// Fixed cannons, heavy damage.
    void setDifficultEasy();
    /// Sweeping cannons, light damage.
    void setDifficultHard();
    /// Clears the match keys and loads the duel.
    void LoadCopters();
    /// Hides the panel.
    void closePanel();

    static void describe(Describe<SetDifficult>& d);

private:
    void store(float cannonRotation, float bulletDamage, float missileDamage);
};
