#pragma once
// Something drawn with a sprite and a colour that other parts may drive: animation tracks set
// its colour, alpha and sprite frame through this interface, whatever draws it (a sprite in the
// world, an image on a canvas). A component that draws a sprite also derives from `Tintable`;
// `GameObject::getComponent<Tintable>()` then finds it.
#include "engine/core/Math.h"

#include <memory>

class Sprite;

/// A drawn sprite with a colour, as animations see it.
class Tintable {
public:
    virtual ~Tintable() = default;
    /// The colour the sprite is multiplied by (alpha included).
    virtual Color tint() const = 0;
    virtual void setTint(const Color& c) = 0;
    /// The sprite shown now (may be null).
    virtual std::shared_ptr<const Sprite> shownSprite() const = 0;
    virtual void showSprite(std::shared_ptr<const Sprite> s) = 0;
};
