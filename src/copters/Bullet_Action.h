#pragma once
// A projectile of the duel: a bullet or a missile, named after its kind and its owner
// ("Bullet_Ruvo", "Missile_Tasi"). It flies straight along its own x axis and ends at its first
// contact that is not a power-up bubble, showing what the hit looks like: the hit effects on a
// hero, an explosion where two projectiles meet, a mob's own reaction. What a hit does to a
// hero's health is the hero's business; the shot's 5-second end is the cannon's.
#include "engine/scene/Behaviour.h"

#include <string>

class Rigidbody2D;

class Bullet_Action : public Behaviour {
public:
    float speed = 0;                  ///< world units per second along its own x axis, signed
    Ref<Rigidbody2D> rb;              ///< its 2D body, which takes the velocity
    Ref<GameObject> bulletExplosion;  ///< template: where it meets a bullet
    Ref<GameObject> missileExplosion; ///< template: where it meets a missile

    void start() override;
    void onTriggerEnter2D(const TriggerEntry2D& t) override;

    /// Shows the hit on whatever `enemy` is: a hero, another projectile, a mob.
    void hit(GameObject& enemy);
    /// The hit on a hero body or on a hero's cannon (shown on the body).
    void playerHit(GameObject& enemy);
    /// The hit on a mob's hit part.
    void mobHit(GameObject& enemy);
    /// The hero name in an object's name: the text before the first "_".
    static std::string setName(const std::string& goName);

    static void describe(Describe<Bullet_Action>& d);

private:
    void explode(const Ref<GameObject>& explosion, const GameObject& enemy);
};
