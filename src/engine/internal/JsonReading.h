#pragma once
// What the engine's JSON readers (scene and template files, animation controllers, sound
// definitions) share. A reader refuses a value by throwing a `JsonRefusal` from whatever depth it
// is at; its entry point catches it and returns the one failure message, "<where>: <what>", and
// returns the failures that concern the whole file (too large, not JSON at all) directly.
#include "engine/core/Math.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

/// A value refused by a JSON reader: where it is in the file, and what is wrong with it.
struct JsonRefusal {
    std::string where;
    std::string what;
    /// The failure message: "<where>: <what>".
    std::string message() const { return where + ": " + what; }
};

/// A JSON number with a finite value (nlohmann reads 1e999 as infinity).
template <class Json> bool isFiniteNumber(const Json& j) {
    return j.is_number() && std::isfinite(j.template get<double>());
}

/// The largest magnitude a number in a content file may have: a float carries it, and the
/// positions, times and speeds made from it stay finite.
constexpr double kMaxContentNumber = 1e9;

/// A finite JSON number no larger than `kMaxContentNumber` either way.
template <class Json> bool isBoundedNumber(const Json& j) {
    return isFiniteNumber(j) && std::fabs(j.template get<double>()) <= kMaxContentNumber;
}

/// The path of the first key that an object of the JSON text holds twice ("objects[2].name"), if
/// any: a JSON reader would keep the last one silently. Nothing for text that is not JSON.
std::optional<std::string> duplicateKey(std::string_view text);

/// "#rrggbb" or "#rrggbbaa" (alpha 1 when left out); nothing when the text is neither.
std::optional<Color> parseHexColor(std::string_view text);
