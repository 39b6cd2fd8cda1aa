#pragma once
// A text label on a screen canvas: one or more lines laid out inside the element's rectangle at a
// font size (canvas units), aligned to one of nine points, in a colour. Headless runs keep the
// text for tests and the trace; the window draws it with the DejaVu fonts.
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

/// A label drawn on a screen canvas.
class Text : public Graphic {
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;                ///< the label's text; "\n" breaks lines
    std::string font = "DejaVuSans"; ///< font family name
    int fontSize = 36;               ///< canvas units
    Alignment alignment = Alignment::MiddleCenter;

    Text() { color = Color::black(); }

    std::shared_ptr<const Sprite> shownSprite() const override { return nullptr; }
    void showSprite(std::shared_ptr<const Sprite>) override {}

    static void describe(Describe<Text>& d);
};

template <> struct FieldTraits<Text::Alignment> {
    static constexpr FieldKind kind = FieldKind::Text; ///< "upper left", "middle center", "lower right", ...
    static bool assign(Text::Alignment& m, const FieldValue& v);
};
