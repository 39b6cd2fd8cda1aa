#pragma once
// Keeps a screen panel whole on any screen shape. The panel covers a span of its parent, as its
// anchors and offsets lay it out (the whole screen, say, or the safe area when `SafeArea` sets its
// anchors); what is on it was laid out for `designSize` canvas units. Where the span is smaller
// than that along either axis, the panel is made larger by one factor along both axes and scaled
// down by the same factor about its pivot: it still covers exactly its span, and everything on it
// shrinks evenly and stays inside. A span that holds the design size leaves the panel as laid out.
// It follows the span every frame (a resized window, a rotation, a new safe area).
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

/// Scales a panel down evenly so that its design size fits the span it covers.
class ScaleToFit : public Behaviour {
public:
    Vec2 designSize{1920, 1080}; ///< the size the panel's contents were laid out for, canvas units

    /// The factor for a span of that size: 1 when it holds the design, else below 1.
    static float factorFor(Vec2 span, Vec2 design);
    /// The factor applied last (1 before the panel was fitted).
    float factor() const { return factor_; }

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

    static void describe(Describe<ScaleToFit>& d);

private:
    void fit();
    Vec2 laidOutSize_; // the panel's own size beyond its anchors, as laid out
    Vec3 laidOutScale_{1, 1, 1};
    float factor_ = 1;
};
