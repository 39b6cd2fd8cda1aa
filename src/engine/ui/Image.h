#pragma once
// A picture on a screen canvas: a sprite (or a plain rectangle without one) tinted by a colour,
// stretched over the element's rectangle. A filled image shows only part of itself: the fill
// amount (0 to 1, always kept in that range) of its width from the left or right, of its height
// from the bottom or top, or of a turn about its centre. Health bars and the loading bar are
// filled images; the fill does not change where the image blocks the pointer.
#include "engine/media/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <memory>

/// A sprite drawn on a screen canvas.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::shared_ptr<const Sprite> sprite; ///< the picture; null draws a plain rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Where the fill starts: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial
    /// 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;   ///< for radial fills
    bool preserveAspect = false; ///< draws the sprite at its own proportions inside the rectangle

    /// The shown share, 0 to 1.
    float fillAmount() const { return clamp01(fillAmount_); }
    /// Sets the shown share; values outside 0 to 1 are kept at the nearest end.
    void setFillAmount(float v) { fillAmount_ = clamp01(v); }

    /// Sizes the element to the sprite's own pixel size (its anchors joined at the lower-left
    /// one); without a sprite nothing changes.
    void setNativeSize();

    /// The part of the element's screen rectangle a horizontal or vertical fill shows (the whole
    /// rectangle for other types and methods).
    Rect filledScreenRect() const;

    std::shared_ptr<const Sprite> shownSprite() const override { return sprite; }
    void showSprite(std::shared_ptr<const Sprite> s) override { sprite = std::move(s); }

    static void describe(Describe<Image>& d);

private:
    float fillAmount_ = 1;
};

template <> struct FieldTraits<Image::Type> {
    static constexpr FieldKind kind = FieldKind::Text; ///< "simple", "sliced", "tiled", "filled"
    static bool assign(Image::Type& m, const FieldValue& v);
};
template <> struct FieldTraits<Image::FillMethod> {
    static constexpr FieldKind kind = FieldKind::Text; ///< "horizontal", "vertical", "radial90", ...
    static bool assign(Image::FillMethod& m, const FieldValue& v);
};
