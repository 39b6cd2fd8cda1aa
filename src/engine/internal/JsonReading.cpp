/*
 * Reads a colour by checking its length and '#', then turning each pair of hex digits, in either
 * case, into a channel from 0 to 1.
 */
#include "engine/internal/JsonReading.h"

namespace {
bool hexDigit(char c, int& out) {
    if (c >= '0' && c <= '9')
        out = c - '0';
    else if (c >= 'a' && c <= 'f')
        out = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        out = c - 'A' + 10;
    else
        return false;
    return true;
}
} // namespace

std::optional<Color> parseHexColor(std::string_view s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    // For "#ff8000" this runs three times, so alpha keeps its 1.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = 0, lo = 0;
        if (!hexDigit(s[1 + i * 2], hi) || !hexDigit(s[2 + i * 2], lo)) return std::nullopt;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
}
