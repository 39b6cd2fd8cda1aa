#pragma once
// A hero's cannon: its firing animation calls `shootBullet` as the shot leaves the barrel. The
// shot is a copy of one template, made a bullet or (once, after a missile power-up) a missile and
// named after its kind and its owner; it flies from the fire point and is gone 5 seconds later
// if nothing stopped it first.
#include "engine/scene/Behaviour.h"

#include <memory>

class SoundClip;

class Bullet_Instance : public Behaviour {
public:
    Ref<GameObject> bullet;                       ///< the shot template (bullets and missiles alike)
    Ref<GameObject> firePoint;                    ///< the muzzle, with the shot's sound source
    Ref<GameObject> gamePanel;                    ///< the sky panel the shots fly in
    bool missile = false;                         ///< the next shot is a missile
    std::shared_ptr<const SoundClip> bulletShot;  ///< sound of a bullet shot
    std::shared_ptr<const SoundClip> missileShot; ///< sound of a missile shot

    /// Fires one shot.
    void shootBullet();

    static void describe(Describe<Bullet_Instance>& d);
};
