#include "engine/Device.h"

#include "engine/Engine.h"
#include "engine/ScreenInterface.h"
#include "engine/internal/Trace.h"

#include <cassert>
#include <charconv>
#include <cmath>

void Device::vibrate() {
    ++vibrations_;
    engine_.trace().event("vibrate");
    if (vibrator) vibrator();
}

void Device::openUrl(const std::string& address) {
    urls_.push_back(address);
    engine_.trace().event("url", {{"address", address}});
    if (!urlOpener) {
        engine_.log().info("open address: " + address + " (no system handler in this run)");
        return;
    }
    // A failed open is only logged; the address stays in the list of opened ones.
    if (Status s = urlOpener(address); !s) engine_.log().error("the address " + address + " could not be opened: " + s.error());
}

Vec2 Device::screenSize() const { return ScreenInterface::screenSizeOf(&engine_.scene()); }

Rect Device::safeArea() const {
    if (settings_.safeArea) return *settings_.safeArea;
    Vec2 size = screenSize();
    return {0, 0, size.x, size.y};
}

Result<Rect> Device::parseSafeArea(std::string_view text) {
    auto bad = [&] {
        return Result<Rect>::failure("--safe-area needs X,Y,W,H in pixels (numbers from 0, width and height above 0), not \"" +
                                     std::string(text) + "\"");
    };
    float v[4];
    std::string_view rest = text;
    for (int i = 0; i < 4; ++i) {
        size_t comma = rest.find(',');
        // The first three numbers must be followed by a comma and the last must not, so "1,2,3"
        // and "1,2,3,4,5" both fail.
        if ((i < 3) != (comma != std::string_view::npos)) return bad();
        std::string_view part = rest.substr(0, comma);
        auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
        // Parsing must use up the whole part, which refuses "10px"; from_chars also accepts "inf"
        // and "nan", hence the finite check.
        if (part.empty() || ec != std::errc{} || p != part.data() + part.size() || !std::isfinite(v[i]) || v[i] < 0)
            return bad();
        if (i < 3) rest = rest.substr(comma + 1);
    }
    if (v[2] <= 0 || v[3] <= 0) return bad();
    return Rect{v[0], v[1], v[2], v[3]};
}
