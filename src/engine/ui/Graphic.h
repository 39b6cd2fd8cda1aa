#pragma once
// Base of what a screen canvas draws (images, text labels): a colour and whether the element
// blocks the pointer. Elements are drawn in the order of the hierarchy under their canvas (a
// later sibling and a child on top), and the pointer meets the topmost element that blocks it.
// The layout comes from the object's RectTransform; an element without one has no area.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Tintable.h"

class RectTransform;

/// Something drawn on a screen canvas.
class Graphic : public Component, public Tintable {
public:
    Color color = Color::white(); ///< multiplies the picture or the text
    bool raycastTarget = true;    ///< blocks the pointer (and receives presses for its button)

    /// The element's layout rectangle, or null.
    RectTransform* rectTransform() const;

    Color tint() const override { return color; }
    void setTint(const Color& c) override { color = c; }
};
