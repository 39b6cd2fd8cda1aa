#pragma once
// How GoogleTest shows the engine's small value types in a failed check: as numbers, e.g.
// "(0, 5.5, -2)", instead of a dump of their bytes. Nine significant digits tell apart any two
// floats that compare different.
#include "engine/core/Math.h"

#include <initializer_list>
#include <ostream>

namespace printers {
inline void numbers(std::ostream* os, std::initializer_list<float> values) {
    auto old = os->precision(9);
    *os << "(";
    const char* sep = "";
    for (float v : values) {
        *os << sep << v;
        sep = ", ";
    }
    *os << ")";
    os->precision(old);
}
} // namespace printers

inline void PrintTo(const Vec2& v, std::ostream* os) {
    printers::numbers(os, {v.x, v.y});
}
inline void PrintTo(const Vec3& v, std::ostream* os) {
    printers::numbers(os, {v.x, v.y, v.z});
}
inline void PrintTo(const Quat& q, std::ostream* os) {
    printers::numbers(os, {q.x, q.y, q.z, q.w});
}
inline void PrintTo(const Color& c, std::ostream* os) {
    printers::numbers(os, {c.r, c.g, c.b, c.a});
}
