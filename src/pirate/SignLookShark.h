#pragma once
// A shark lane's warning sign on the screen overlay. It sits over the lane's last released shark
// while that shark is on the screen, and at the nearest edge point while it waits off the
// screen, kept inside a margin of half its own size at the lower and left edges and at most
// 1/1.1 of the screen's width and height at the others.
#include "engine/scene/Behaviour.h"

#include <vector>

class SignLookShark : public Behaviour {
public:
    Ref<GameObject> imageSign;           ///< the sign image, a screen element
    std::vector<Ref<GameObject>> target; ///< the lane's sharks: 0 the plain one, 1 the mirrored one
    int sharkType = 0;                   ///< which of `target` the sign follows; set by the shark released
    float farEdge = 1.1f;                ///< the right and top bounds are the screen's size over this

    void update() override;

    /// Where a sign of `signSize` goes for a shark shown at `screen` on a screen of `screenSize`
    /// pixels.
    Vec2 clampToScreen(Vec2 screen, Vec2 signSize, Vec2 screenSize) const;

    static void describe(Describe<SignLookShark>& d);
};
