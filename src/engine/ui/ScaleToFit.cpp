#include "engine/ui/ScaleToFit.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {
// A span this close to the design size counts as holding it: the canvas's own scaling leaves a
// screen of the design's shape a hair off the design size, and that must not move anything.
constexpr float kSlack = 1e-4f;
} // namespace

float ScaleToFit::factorFor(Vec2 span, Vec2 design) {
    if (!(design.x > 0) || !(design.y > 0) || !(span.x > 0) || !(span.y > 0)) return 1;
    float f = std::min(span.x / design.x, span.y / design.y);
    return f < 1 - kSlack ? f : 1;
}

void ScaleToFit::awake() {
    if (auto* r = gameObject().getComponent<RectTransform>()) laidOutSize_ = r->sizeDelta;
    laidOutScale_ = gameObject().localScale();
}

void ScaleToFit::onEnable() {
    fit(); // shown fitted from its first frame
}

void ScaleToFit::lateUpdate() {
    fit();
}

void ScaleToFit::fit() {
    auto* r = gameObject().getComponent<RectTransform>();
    const GameObject* parent = gameObject().parent();
    if (!r || !parent) return;
    Vec2 parentSize = RectTransform::rectOf(*parent).size();
    Vec2 anchored{parentSize.x * (r->anchorMax.x - r->anchorMin.x),
                  parentSize.y * (r->anchorMax.y - r->anchorMin.y)};
    Vec2 span = anchored + laidOutSize_;
    float f = factorFor(span, designSize);
    Vec2 size = span / f - anchored;
    Vec3 scale{laidOutScale_.x * f, laidOutScale_.y * f, laidOutScale_.z};
    factor_ = f;
    if (r->sizeDelta != size) r->sizeDelta = size;
    if (gameObject().localScale() != scale) gameObject().setLocalScale(scale);
}

void ScaleToFit::describe(Describe<ScaleToFit>& d) {
    d.name("ScaleToFit").field("designSize", &ScaleToFit::designSize);
}
