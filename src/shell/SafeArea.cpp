#include "shell/SafeArea.h"

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

void SafeArea::awake() {
    Panel.reset(gameObject().getComponent<RectTransform>());
    refresh();
}

void SafeArea::update() {
    refresh();
}

void SafeArea::refresh() {
    Rect r = scene().device().safeArea();
    if (r != LastSafeArea) apply(r);
}

void SafeArea::apply(const Rect& r) {
    LastSafeArea = r;
    float w = scene().device().screenWidth(), h = scene().device().screenHeight();
    if (!Panel || w <= 0 || h <= 0) return;
    // Anchors are fractions of the screen: x 100 and width 1800 on a 2000 pixel screen give 0.05
    // and 0.95.
    Panel->anchorMin = {r.x / w, r.y / h};
    Panel->anchorMax = {(r.x + r.width) / w, (r.y + r.height) / h};
}

void SafeArea::describe(Describe<SafeArea>& d) {
    d.GAME_FIELD(Panel);
}
