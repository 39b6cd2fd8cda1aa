#pragma once
// Steering by tapping the water: a tap on an accepted surface (the water, a warning mark, the
// token, floating wood) sets a target point at the pirate's own height; the pirate turns toward
// it at a bounded rate and sails there in a straight line at a steady speed, with start-up,
// walk, slow-down and idle animations. The walls and the rocks stop it on every move into them.
// Lives on the object named "Click_Detector".
#include "engine/scene/Behaviour.h"

#include <vector>

class Collider;
class Animator;
class Camera;

class Click_Position_Manager : public Behaviour {
public:
    Ref<GameObject> pirate;                     ///< the pirate root, moved and turned
    Ref<GameObject> click;                      ///< the tap marker template
    std::vector<Ref<GameObject>> waterBreakers; ///< wake objects, active only while moving
    Vec3 clickPosition{-1, -1, -1};             ///< the target point
    Quat rotateDirectionPirate;                 ///< the orientation the root turns toward
    bool movePirate = false;
    bool reachingPoint = false;
    Ref<Camera> cam;       ///< the camera taps are cast through
    float turnSpeed = 300; ///< degrees a second the pirate turns at most
    float sailSpeed = 50;  ///< units a second
    float slowDown = 8;    ///< distance from the target at which the run winds down

    void update() override;
    /// Stops the pirate where it is (arrival, the wall, wood, the token).
    void stopPirate();

    static void describe(Describe<Click_Position_Manager>& d);

private:
    bool pointerOverInterface() const;
    void getPosition();
    void move();
    bool blocked(const Vec3& from, const Vec3& to) const;
    /// True for what the pirate cannot sail through: the walls and the rocks.
    static bool holds(const GameObject& g);
    void instantiateClickShape(const Vec3& at);
    static bool isPlaying(const Animator* player);
    Animator* outer() const;
    Animator* body() const;
    void setWake(bool on);

    mutable std::vector<Collider*> near_; // what lies near the look-ahead (kept for its room)
};
