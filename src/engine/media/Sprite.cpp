#include "engine/media/Sprite.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <regex>

namespace {
// A length attribute of the root <svg> element ("1920", "64px"), or 0.
float svgLength(const std::string& head, const char* attr) {
    std::regex re(std::string("\\s") + attr + "\\s*=\\s*[\"']\\s*([0-9.]+)\\s*(px)?\\s*[\"']");
    std::smatch m;
    if (!std::regex_search(head, m, re)) return 0;
    return std::strtof(m[1].str().c_str(), nullptr);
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
    std::ifstream in(file, std::ios::binary);
    if (!in) return R::failure("cannot be read");
    auto sized = [](double w, double h) {
        return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
    };
    if (png) {
        unsigned char h[24];
        in.read(reinterpret_cast<char*>(h), sizeof h);
        static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (in.gcount() != sizeof h || std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0)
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
    std::string text(static_cast<size_t>(bytes), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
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
    if (w <= 0 || h <= 0) {
        std::regex vb("viewBox\\s*=\\s*[\"']\\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+)\\s*[\"']");
        std::smatch m;
        if (std::regex_search(tag, m, vb)) {
            w = std::strtof(m[1].str().c_str(), nullptr);
            h = std::strtof(m[2].str().c_str(), nullptr);
        }
    }
    if (!sized(w, h))
        return R::failure(
            "needs a width and height (or a viewBox) on its <svg> element, at most 16384 a side and "
            "16.7 million pixels");
    return std::shared_ptr<const Asset>(
        std::make_shared<Sprite>(name, file, static_cast<int>(w + 0.5f), static_cast<int>(h + 0.5f)));
}
