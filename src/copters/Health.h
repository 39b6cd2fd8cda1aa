#pragma once
// A hero's health bar: an image whose fill is the hero's health. The bar's animations start and
// stop its slide; while sliding the fill moves towards its target at 0.5 a second of game time,
// never past it. Each new target is taken from the fill that shows at that moment.
#include "engine/scene/Behaviour.h"

class Image;

class Health : public Behaviour {
public:
    bool bulletHit = false; ///< the fill is sliding towards the target
    float bulletDamage = 0; ///< the target fill (named for the bullets; missiles and power-ups use it too)

    void update() override;

    /// After a bullet: the target is the fill less a bullet's damage; the slide starts.
    void bulletOn();
    /// After a missile: the target is the fill less a missile's damage; the slide starts.
    void missileOn();
    /// After a health power-up: 0.2 more than the last target (or than the fill, before any
    /// move in this match); the slide starts.
    void healthPowerUpOn();
    void bulletOff();
    void missileOff();
    void healthPowerUpOff();

    static void describe(Describe<Health>& d);

private:
    Image* bar();
    void slideTo(float target);
};
