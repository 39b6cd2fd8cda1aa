#pragma once
// Scores as the menus write them ("0042"): decimal digits, leading zeros allowed, an optional
// sign, spaces around ignored. Anything else, or a number beyond a 32-bit integer, is no score.
#include <optional>
#include <string_view>

/// The score a text shows, or nothing when it is not a number.
std::optional<int> readScore(std::string_view text);
