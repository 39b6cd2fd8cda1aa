#include "engine/ui/Image.h"

#include "engine/internal/FieldValue.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <array>
#include <string_view>
#include <utility>

void Image::setNativeSize() {
    RectTransform* r = rectTransform();
    if (!sprite || !r) return;
    r->anchorMax = r->anchorMin;
    r->sizeDelta = {static_cast<float>(sprite->width()), static_cast<float>(sprite->height())};
}

Rect Image::filledScreenRect() const {
    RectTransform* r = rectTransform();
    if (!r) return {};
    Rect s = r->screenRect();
    if (type != Type::Filled) return s;
    float f = fillAmount();
    if (fillMethod == FillMethod::Horizontal) {
        float w = s.width * f;
        return {fillOrigin == 1 ? s.xMax() - w : s.x, s.y, w, s.height};
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = s.height * f;
        return {s.x, fillOrigin == 1 ? s.yMax() - h : s.y, s.width, h};
    }
    return s;
}

namespace {
template <class E, size_t N>
bool assignByName(E& m, const FieldValue& v, const std::array<std::pair<std::string_view, E>, N>& names) {
    auto s = std::get_if<std::string>(&v.v);
    if (!s) return false;
    for (auto& [n, e] : names)
        if (*s == n) {
            m = e;
            return true;
        }
    return false;
}
} // namespace

bool FieldTraits<Image::Type>::assign(Image::Type& m, const FieldValue& v) {
    static constexpr std::array<std::pair<std::string_view, Image::Type>, 4> names{
        {{"simple", Image::Type::Simple},
         {"sliced", Image::Type::Sliced},
         {"tiled", Image::Type::Tiled},
         {"filled", Image::Type::Filled}}};
    return assignByName(m, v, names);
}

bool FieldTraits<Image::FillMethod>::assign(Image::FillMethod& m, const FieldValue& v) {
    static constexpr std::array<std::pair<std::string_view, Image::FillMethod>, 5> names{
        {{"horizontal", Image::FillMethod::Horizontal},
         {"vertical", Image::FillMethod::Vertical},
         {"radial90", Image::FillMethod::Radial90},
         {"radial180", Image::FillMethod::Radial180},
         {"radial360", Image::FillMethod::Radial360}}};
    return assignByName(m, v, names);
}

void Image::describe(Describe<Image>& d) {
    d.name("Image")
        .field("sprite", &Image::sprite)
        .field<Color>("color", &Image::color)
        .field<bool>("raycastTarget", &Image::raycastTarget)
        .field("imageType", &Image::type) // "type" names the class in a scene file
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount_)
        .field("preserveAspect", &Image::preserveAspect)
        .op("setNativeSize", &Image::setNativeSize);
}
