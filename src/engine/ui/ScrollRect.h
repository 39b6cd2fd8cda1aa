#pragma once
// A scroll view: a content rectangle moved inside a viewport (by default the scroll view's own
// rectangle) by dragging it with a finger or the mouse, by the mouse wheel over it and, when
// `arrowKeys` is on, by the arrow, page, home and end keys, along the enabled axes and never
// past its ends. With `inertia` a fling goes on gliding after the finger lets go, and a wheel
// notch or a key glides rather than jumps, slowing down by `decelerationRate` each second. The
// normalized position is where the view is, per axis: 0 at the bottom (left) end of the content
// and 1 at the top (right) end, exactly 0 or 1 at an end (within a thousandth of a pixel);
// content no larger than the viewport reads 0 or 1. Every change of
// the position, by a drag, by code or by the content changing size, sends the value-changed
// notification once, in the frame it happens: bound operations first, then code listeners with
// the new position. The position the scroll view first sees is not a change.
#include "engine/core/Handle.h"
#include "engine/core/Listeners.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <vector>

class Input;
class RectTransform;
struct BoundCall;

/// Content dragged inside a viewport, with a normalized position.
class ScrollRect : public Component {
public:
    ScrollRect();
    ScrollRect(const ScrollRect& o);
    ~ScrollRect() override;

    Ref<RectTransform> content;  ///< the moved rectangle (a child of the viewport)
    Ref<RectTransform> viewport; ///< the visible window; empty: the scroll view's own rectangle
    bool horizontal = false;
    bool vertical = true;
    float dragThreshold = 10;        ///< screen pixels a finger moves before it drags
    bool inertia = false;            ///< a fling glides on after the finger lets go
    float decelerationRate = 0.135f; ///< share of a glide's speed left after a second
    float scrollSensitivity = 120;   ///< content units one wheel notch or arrow key moves
    bool arrowKeys = false;          ///< the arrow, page up/down, home and end keys scroll it
    std::vector<BoundCall> onValueChanged;

    Listeners<Vec2> valueChangedListeners;

    /// The view's place along the content, 0 to 1 per axis (y: 0 bottom, 1 top).
    Vec2 normalizedPosition() const;
    /// Moves the content so the view is at that place (clamped to 0..1); notifies a change.
    void setNormalizedPosition(Vec2 p);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float v);

    /// The glide's speed in screen pixels a second (how the content moves; zero at rest).
    Vec2 velocity() const { return velocity_; }
    /// The wheel turned over the view by some notches (y > 0: towards the top of the content).
    void scrollWheel(Vec2 notches);

    // Driven by the screen interface.
    /// Moves the content by a finger's movement in screen pixels, within its ends.
    void dragBy(Vec2 screenDelta);
    /// A finger starts or stops dragging the content; a fling's speed is taken at the stop.
    void beginDrag();
    void endDrag();
    /// Once a frame, before the change check: the keys and the glide, over `dt` seconds.
    void tick(const Input& input, float dt);
    /// Sends the notification if the position differs from the one last reported.
    void checkChanged();

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<ScrollRect>& d);

private:
    RectTransform* view() const;
    void moveBy(Vec2 screenDelta, bool stopAtEnds);
    void push(Vec2 screenDistance);
    float pixelsPerUnit(int axis) const;
    void keys(const Input& input, float dt);
    void moveContentOnScreen(Vec2 screenDelta);
    void setAxis(int axis, float v);
    Vec2 last_;
    bool hasBaseline_ = false;
    bool dragging_ = false;
    bool dragBegun_ = false; // the drag began this frame
    Vec2 dragStep_;          // the drag's movement since the last tick
    Vec2 velocity_;          // pixels a second
    struct Sample {
        Vec2 moved;
        float dt;
    };
    std::vector<Sample> samples_;      // the drag's last frames
    float keyHeld_ = 0, repeatAt_ = 0; // seconds an arrow key has been held; its next repeat
};
