#include "engine/ui/Text.h"

#include "engine/internal/FieldValue.h"

#include <array>
#include <string_view>
#include <utility>

bool FieldTraits<Text::Alignment>::assign(Text::Alignment& m, const FieldValue& v) {
    using A = Text::Alignment;
    static constexpr std::array<std::pair<std::string_view, A>, 9> names{{{"upper left", A::UpperLeft},
                                                                          {"upper center", A::UpperCenter},
                                                                          {"upper right", A::UpperRight},
                                                                          {"middle left", A::MiddleLeft},
                                                                          {"middle center", A::MiddleCenter},
                                                                          {"middle right", A::MiddleRight},
                                                                          {"lower left", A::LowerLeft},
                                                                          {"lower center", A::LowerCenter},
                                                                          {"lower right", A::LowerRight}}};
    auto s = std::get_if<std::string>(&v.v);
    if (!s) return false;
    for (auto& [n, a] : names)
        if (*s == n) {
            m = a;
            return true;
        }
    return false;
}

void Text::describe(Describe<Text>& d) {
    d.name("Text")
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field<Color>("color", &Text::color)
        .field<bool>("raycastTarget", &Text::raycastTarget);
}
