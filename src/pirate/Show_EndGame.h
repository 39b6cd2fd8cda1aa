#pragma once
// The end screens on the overlay: the death picture flies in a straight line from where the
// pirate was to just above the middle of the screen, and the death animation's end shows the
// end menu.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class Show_EndGame : public Behaviour {
public:
    Ref<GameObject> finishMenu;        ///< the end menu
    Ref<GameObject> pirata;            ///< the death picture
    Vec3 pirateCenter{4.4f, 25.6f, 0}; ///< where the picture comes to rest, overlay units (fixed)
    float flySpeed = 1300;             ///< overlay units a second the picture flies at

    void update() override;
    /// Shows the end menu (the end of the death animation calls it).
    void showMenu();

    static void describe(Describe<Show_EndGame>& d);
};
