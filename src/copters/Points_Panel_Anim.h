#pragma once
// Brings the points panel forward when a match is over: its animation player starts switched off
// and is switched on here.
#include "engine/scene/Behaviour.h"

class Points_Panel_Anim : public Behaviour {
public:
    Ref<GameObject> pointsPanel; ///< the points panel

    /// Switches the points panel's animation on.
    void startAnimation();

    static void describe(Describe<Points_Panel_Anim>& d);
};
