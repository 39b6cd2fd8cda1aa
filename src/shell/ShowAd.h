#pragma once
// A check point: before its first frame, from the third counted visit on, an advertisement is
// requested from the `adMobScript` on `ad` and the visit count starts again at 0.
#include "engine/scene/Behaviour.h"

class ShowAd : public Behaviour {
public:
    Ref<GameObject> ad; ///< the object with the scene's adMobScript

    void start() override;

    static void describe(Describe<ShowAd>& d);
};
