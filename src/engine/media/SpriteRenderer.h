#pragma once
// A sprite drawn in the world at its object's transform: upright (facing the camera's -z) or
// lying flat on the water (the x-z plane). Its colour multiplies the picture; its material's
// texture offset and tiling scroll and repeat the picture inside its rectangle (the foam).
// Headless runs keep the fields and draw nothing; the window backend reads them each frame.
#include "engine/core/Math.h"
#include "engine/media/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Tintable.h"

#include <memory>

/// A world sprite with a colour and a scrolling texture.
class SpriteRenderer : public Component, public Tintable {
public:
    std::shared_ptr<const Sprite> sprite; ///< the picture; null draws nothing
    Color color = Color::white();         ///< multiplies the picture
    bool flipX = false;                   ///< mirrors the picture left to right
    bool flat = false;                    ///< lies in the x-z plane instead of standing in x-y
    Vec2 size;            ///< world units; zero: the sprite's own size over its pixels per unit
    int sortingOrder = 0; ///< higher draws later among sprites at the same depth
    Vec2 textureOffset;   ///< material texture offset, in texture widths and heights
    Vec2 tiling{1, 1};    ///< how often the texture repeats across the rectangle

    /// The size drawn in world units (the set size, or the sprite's native one).
    Vec2 worldSize() const;

    Color tint() const override { return color; }
    void setTint(const Color& c) override { color = c; }
    std::shared_ptr<const Sprite> shownSprite() const override { return sprite; }
    void showSprite(std::shared_ptr<const Sprite> s) override { sprite = std::move(s); }

    static void describe(Describe<SpriteRenderer>& d);
};
