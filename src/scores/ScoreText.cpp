/*
 * Trims the text and accepts it only if all that remains forms one integer, so "0042" gives 42.
 */
#include "scores/ScoreText.h"

#include <charconv>

std::optional<int> readScore(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    // `std::from_chars` accepts a minus sign but no plus, hence this step.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // "42s" parses as 42 but stops before the "s", so it is refused.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}
