#pragma once
// The layout rectangle of an element on a screen canvas. Its anchors are fractions of the parent's
// rectangle: equal anchors pin the element to one point of the parent at a fixed size
// (`sizeDelta`); spread anchors stretch it with the parent, `sizeDelta` then being what it adds
// to the anchored span. The pivot is the element's own point that sits at its position.
//
// Position: the object's local x and y ARE its anchored position, in canvas units: where the
// pivot sits relative to the reference point that the anchors give in the parent's rectangle.
// So code and animation tracks move an element through its transform, a parent that changes
// size carries its children along their anchors, and new anchors keep the offsets. Local z, and
// turns about x or y, do not show on screen; a turn about z and the scale act about the pivot.
//
// Canvas units become screen pixels through the topmost Canvas above the element (origin at
// the screen's bottom-left corner, y up). The canvas's own rectangle is the whole screen.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

#include <optional>

class Canvas;
class GameObject;

/// Anchors, pivot and size of a screen element, and where it lands on the screen.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}; ///< lower-left anchor, fractions of the parent's rectangle
    Vec2 anchorMax{0.5f, 0.5f}; ///< upper-right anchor
    Vec2 pivot{0.5f, 0.5f};     ///< fractions of the element's own rectangle
    Vec2 sizeDelta{100, 100};   ///< size beyond the anchored span, canvas units

    /// The pivot's place relative to the anchors' reference point (the local x and y).
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    /// Lower-left corner relative to the lower-left anchor.
    Vec2 offsetMin() const;
    void setOffsetMin(Vec2 v);
    /// Upper-right corner relative to the upper-right anchor.
    Vec2 offsetMax() const;
    void setOffsetMax(Vec2 v);

    enum class Axis { Horizontal, Vertical };
    /// Makes the element `size` canvas units along an axis, keeping its anchors and pivot point.
    void setSizeWithCurrentAnchors(Axis axis, float size);

    /// The element's rectangle in its own units, relative to its pivot.
    Rect rect() const;
    /// Width and height in canvas units.
    Vec2 size() const { return rect().size(); }

    /// The smallest screen rectangle (pixels) that holds the element.
    Rect screenRect() const;
    /// Where the pivot is on the screen.
    Vec2 screenPosition() const;
    /// Moves the element so that its pivot lands on a screen point.
    void setScreenPosition(Vec2 screen);
    /// True when the screen point falls on the element (turns and scale included).
    bool containsScreenPoint(Vec2 screen) const;
    /// The element as it stands now, taken once to test many screen points without walking its
    /// hierarchy again: `contains` answers as `containsScreenPoint` does until something moves.
    struct ScreenArea {
        float m00 = 1, m01 = 0, m10 = 0, m11 = 1; ///< screen pixels to the element's own units
        Vec2 t;
        Rect rect;               ///< the element's rectangle in its own units
        bool invertible = false; ///< false for an element scaled to nothing (it contains nothing)
        bool contains(Vec2 screen) const {
            if (!invertible) return false;
            Vec2 p{m00 * screen.x + m01 * screen.y + t.x, m10 * screen.x + m11 * screen.y + t.y};
            return rect.contains(p);
        }
    };
    ScreenArea screenArea() const;
    /// A point of the element's own units (relative to its pivot) to the screen, and back;
    /// back fails for an element scaled to nothing.
    Vec2 localToScreen(Vec2 local) const;
    std::optional<Vec2> screenToLocal(Vec2 screen) const;

    /// The canvas the element is laid out on, or null outside any canvas.
    Canvas* canvas() const;

    /// The rectangle of any object in its own units: a root canvas's is the canvas, an
    /// element's its layout rectangle, and a plain object has none (a point at its position).
    static Rect rectOf(const GameObject& g);
    /// A point of an object's own units to the screen (identity above the topmost object when
    /// it is not on a canvas).
    static Vec2 objectToScreen(const GameObject& g, Vec2 local);
    /// A screen point to an object's own units; fails for an object scaled to nothing.
    static std::optional<Vec2> screenToObject(const GameObject& g, Vec2 screen);
    /// The topmost canvas at or above `g`, or null.
    static Canvas* rootCanvasOf(const GameObject& g);

    static void describe(Describe<RectTransform>& d);
};
