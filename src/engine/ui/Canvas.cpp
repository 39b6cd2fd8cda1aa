#include "engine/ui/Canvas.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenInterface.h"

#include <cmath>

Vec2 Canvas::screenSize() const {
    return ScreenInterface::screenSizeOf(inScene() ? &scene() : nullptr);
}

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize) return constantScale > 0 ? constantScale : 1;
    Vec2 s = screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1;
    // Blend in log space, so that a screen twice as wide and half as high as the reference
    // keeps the scale at 1 when matching half way.
    float w = std::log2(s.x / referenceResolution.x);
    float h = std::log2(s.y / referenceResolution.y);
    return std::exp2(lerpf(w, h, clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const {
    return screenSize() / scaleFactor();
}

Vec2 Canvas::canvasToScreen(Vec2 p) const {
    return screenSize() * 0.5f + p * scaleFactor();
}

Vec2 Canvas::screenToCanvas(Vec2 screen) const {
    return (screen - screenSize() * 0.5f) / scaleFactor();
}

void Canvas::describe(Describe<Canvas>& d) {
    d.name("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .field("constantScale", &Canvas::constantScale)
        .field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::onEnable() {
    scene().screen().track(this);
}

void Canvas::onDisable() {
    scene().screen().untrack(this);
}
