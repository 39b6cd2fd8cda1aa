#pragma once
// The duel's health arithmetic keeps a bar's values on round figures: a value worked out in
// single precision is widened to double, scaled by a power of ten, rounded to the nearest whole
// number with halves going to the even one, scaled back and kept in single precision again. So
// 1 - 0.45 (just above 0.55 as a float) comes out as 0.6 at one decimal.
#include <cmath>

namespace duel {
/// `value` rounded to `decimals` decimals, as the health bars count.
inline float roundHealth(float value, int decimals) {
    double scale = std::pow(10.0, decimals);
    double scaled = static_cast<double>(value) * scale;
    // Halves to even, whatever the rounding mode in force.
    double whole = std::floor(scaled);
    double rest = scaled - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    return static_cast<float>(whole / scale);
}
} // namespace duel
