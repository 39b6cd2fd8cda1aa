#include "engine/media/Sprite.h"

#include "engine/internal/FileBytes.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {
// Reading an attribute's text from a position on: spaces, one of some characters, a run of them.
struct Scan {
    const std::string& s;
    size_t p;
    static bool space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    void spaces() {
        while (p < s.size() && space(s[p]))
            ++p;
    }
    bool one(const char* of) {
        if (p >= s.size() || !std::strchr(of, s[p]) || s[p] == '\0') return false;
        ++p;
        return true;
    }
    bool word(const char* w) {
        size_t n = std::strlen(w);
        if (s.compare(p, n, w) != 0) return false;
        p += n;
        return true;
    }
    // A run of at least one of the characters; where it starts.
    bool run(const char* of, size_t& from) {
        from = p;
        while (one(of)) {
        }
        return p > from;
    }
};
const char* const kDigits = "0123456789.";
const char* const kQuotes = "\"'";

// A length attribute of the root <svg> element ("1920", "64px"), or 0: the first
// ` name = "number"` in the tag (the number may be followed by px; spaces anywhere).
float svgLength(const std::string& head, const char* attr) {
    for (size_t at = 0; at < head.size(); ++at) {
        if (!Scan::space(head[at])) continue;
        Scan in{head, at + 1};
        size_t from = 0;
        if (!in.word(attr)) continue;
        in.spaces();
        if (!in.one("=")) continue;
        in.spaces();
        if (!in.one(kQuotes)) continue;
        in.spaces();
        if (!in.run(kDigits, from)) continue;
        size_t to = in.p;
        in.spaces();
        in.word("px");
        in.spaces();
        if (!in.one(kQuotes)) continue;
        return std::strtof(head.substr(from, to - from).c_str(), nullptr);
    }
    return 0;
}
// The width and height of the first `viewBox = "x y width height"` (commas or spaces between).
bool svgViewBox(const std::string& tag, float& w, float& h) {
    const char* const signedDigits = "-0123456789.";
    const char* const between = " ,";
    for (size_t at = tag.find("viewBox"); at != std::string::npos; at = tag.find("viewBox", at + 1)) {
        Scan in{tag, at + 7};
        size_t from = 0, wFrom = 0, wTo = 0, hFrom = 0;
        in.spaces();
        if (!in.one("=")) continue;
        in.spaces();
        if (!in.one(kQuotes)) continue;
        in.spaces();
        if (!in.run(signedDigits, from) || !in.run(between, from) || !in.run(signedDigits, from) ||
            !in.run(between, from) || !in.run(kDigits, wFrom))
            continue;
        wTo = in.p;
        if (!in.run(between, from) || !in.run(kDigits, hFrom)) continue;
        size_t hTo = in.p;
        in.spaces();
        if (!in.one(kQuotes)) continue;
        w = std::strtof(tag.substr(wFrom, wTo - wFrom).c_str(), nullptr);
        h = std::strtof(tag.substr(hFrom, hTo - hFrom).c_str(), nullptr);
        return true;
    }
    return false;
}
// The points an SVG's shapes give the rasteriser: the numbers of every path's data and every
// polygon's points, two to a point.
size_t svgPoints(std::string_view svg) {
    size_t numbers = 0;
    for (std::string_view attr : {"d", "points"}) {
        for (size_t at = svg.find(attr); at != std::string_view::npos; at = svg.find(attr, at + 1)) {
            // The attribute's own name: after a space, before '=' (spaces allowed) and a quote.
            if (at == 0 || !std::isspace(static_cast<unsigned char>(svg[at - 1]))) continue;
            size_t p = at + attr.size();
            while (p < svg.size() && std::isspace(static_cast<unsigned char>(svg[p])))
                ++p;
            if (p >= svg.size() || svg[p] != '=') continue;
            ++p;
            while (p < svg.size() && std::isspace(static_cast<unsigned char>(svg[p])))
                ++p;
            if (p >= svg.size() || (svg[p] != '"' && svg[p] != '\'')) continue;
            size_t end = svg.find(svg[p], p + 1);
            if (end == std::string_view::npos) end = svg.size();
            bool inNumber = false;
            for (size_t i = p + 1; i < end; ++i) {
                char c = svg[i];
                bool digit = std::isdigit(static_cast<unsigned char>(c)) || c == '.';
                // A sign or a second point starts the next number ("1-2", "0.5.5").
                if (digit && !inNumber) ++numbers;
                inNumber = digit || ((c == 'e' || c == 'E') && inNumber);
            }
            at = end;
        }
    }
    return (numbers + 1) / 2;
}
} // namespace

Result<std::shared_ptr<const Asset>> Sprite::load(const std::filesystem::path& file,
                                                  const std::string& name) {
    using R = Result<std::shared_ptr<const Asset>>;
    bool png = file.extension() == ".png";
    std::error_code ec;
    auto bytes = std::filesystem::file_size(file, ec);
    if (ec) return R::failure("cannot be read (" + ec.message() + ")");
    if (bytes > (png ? kMaxPngBytes : kMaxSvgBytes))
        return R::failure("is larger than " + std::to_string((png ? kMaxPngBytes : kMaxSvgBytes) >> 20) +
                          " MB");
    fileBytes::Open in(file);
    if (!in) return R::failure("cannot be read");
    auto sized = [](double w, double h) {
        return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
    };
    if (png) {
        unsigned char h[24];
        auto start = in.read(sizeof h);
        static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (!start || start->size() != sizeof h) return R::failure("is not a PNG file");
        std::memcpy(h, start->data(), sizeof h);
        if (std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0)
            return R::failure("is not a PNG file");
        auto be = [&](int o) {
            return uint32_t{h[o]} << 24 | uint32_t{h[o + 1]} << 16 | uint32_t{h[o + 2]} << 8 |
                   uint32_t{h[o + 3]};
        };
        uint32_t w = be(16), hh = be(20);
        if (!sized(w, hh))
            return R::failure("has an unusable size (" + std::to_string(w) + " x " + std::to_string(hh) +
                              "; at most 16384 a side and 16.7 million pixels)");
        return std::shared_ptr<const Asset>(
            std::make_shared<Sprite>(name, file, static_cast<int>(w), static_cast<int>(hh)));
    }
    std::string text = in.read(static_cast<size_t>(bytes)).value_or(std::string());
    if (size_t points = svgPoints(text); points > kMaxSvgPoints)
        return R::failure("has shapes of " + std::to_string(points) + " points, more than the " +
                          std::to_string(kMaxSvgPoints) +
                          " a picture may have (they would take long to draw)");
    std::string head = text.substr(0, 4096);
    size_t open = head.find("<svg");
    if (open == std::string::npos) return R::failure("is not an SVG file (no <svg> element)");
    size_t close = head.find('>', open);
    std::string tag = head.substr(open, close == std::string::npos ? std::string::npos : close - open);
    float w = svgLength(tag, "width"), h = svgLength(tag, "height");
    if (w <= 0 || h <= 0) svgViewBox(tag, w, h);
    if (!sized(w, h))
        return R::failure(
            "needs a width and height (or a viewBox) on its <svg> element, at most 16384 a side and "
            "16.7 million pixels");
    return std::shared_ptr<const Asset>(
        std::make_shared<Sprite>(name, file, static_cast<int>(w + 0.5f), static_cast<int>(h + 0.5f)));
}
