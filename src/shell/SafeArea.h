#pragma once
// Keeps a screen panel inside the safe area (the part of the screen no notch or rounded corner
// covers): the panel's anchors follow the safe area, its offsets stay as laid out. The panel is
// touched only when the safe area changes (the first frame, a rotation).
#include "engine/scene/Behaviour.h"
#include "engine/ui/Rect.h"

class RectTransform;

class SafeArea : public Behaviour {
public:
    Ref<RectTransform> Panel; ///< the rectangle whose anchors are set; the own one by default
    Rect LastSafeArea;        ///< the safe area applied last (screen pixels)

    void awake() override;
    void update() override;

    static void describe(Describe<SafeArea>& d);

private:
    void refresh();
    void apply(const Rect& r);
};
