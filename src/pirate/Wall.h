#pragma once
// The play area's edge: the pirate stops where it touches it, and floating wood that drifts into
// it is removed whole.
#include "engine/scene/Behaviour.h"

class Click_Position_Manager;

class Wall : public Behaviour {
public:
    Ref<GameObject> scriptManager;       ///< the "Click_Detector" object
    Ref<Click_Position_Manager> manager; ///< its steering, found before the first frame

    void start() override;
    void onCollisionEnter(const Collision& c) override;

    static void describe(Describe<Wall>& d);
};
