#pragma once
// A screen-space canvas: the root of a tree of screen elements drawn over the world. Its
// rectangle is the whole screen, measured in canvas units: the screen's size divided by the
// scale factor. With `scaleWithScreenSize` the layout is made for `referenceResolution` and
// scaled to the screen, matching the width (0), the height (1) or a blend between the two, so a
// 1920 x 1080 layout fills a 1280 x 720 window at two thirds of the size. Canvases draw in
// `sortingOrder` (higher on top), then in scene order. The canvas's own transform is ignored.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

/// The screen-space root of screen elements.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080}; ///< the layout's design size, canvas units
    float matchWidthOrHeight = 0.5f;      ///< 0: scale by width, 1: by height, between: a blend
    bool scaleWithScreenSize = true;      ///< false: a fixed `constantScale`
    float constantScale = 1;              ///< screen pixels per canvas unit when not scaling
    int sortingOrder = 0;                 ///< canvases with a higher order draw on top

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas's width and height in canvas units.
    Vec2 size() const;
    /// The screen's size in pixels.
    Vec2 screenSize() const;
    /// A canvas point (units from the screen's centre) to screen pixels, and back.
    Vec2 canvasToScreen(Vec2 p) const;
    Vec2 screenToCanvas(Vec2 screen) const;

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Canvas>& d);
};
