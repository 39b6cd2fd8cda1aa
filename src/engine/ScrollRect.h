#pragma once
// A scroll view: a content rectangle moved inside a viewport (by default the scroll view's own
// rectangle) by dragging it with a finger, along the enabled axes and never past its ends. The
// normalized position is where the view is, per axis: 0 at the bottom (left) end of the content
// and 1 at the top (right) end; content no larger than the viewport reads 0 or 1. Every change of
// the position, by a drag, by code or by the content changing size, sends the value-changed
// notification once, in the frame it happens: bound operations first, then code listeners with
// the new position. The position the scroll view first sees is not a change.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Listeners.h"
#include "engine/Math.h"

#include <vector>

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
    float dragThreshold = 10; ///< screen pixels a finger moves before it drags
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

    // Driven by the screen interface.
    /// Moves the content by a finger's movement in screen pixels, within its ends.
    void dragBy(Vec2 screenDelta);
    /// Sends the notification if the position differs from the one last reported.
    void checkChanged();

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<ScrollRect>& d);

private:
    RectTransform* view() const;
    void moveContentOnScreen(Vec2 screenDelta);
    void setAxis(int axis, float v);
    Vec2 last_;
    bool hasBaseline_ = false;
};
