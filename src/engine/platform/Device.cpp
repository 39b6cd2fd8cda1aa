#include "engine/platform/Device.h"

#include "engine/host/Engine.h"
#include "engine/internal/Trace.h"
#include "engine/ui/ScreenInterface.h"

#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>

void Device::vibrate() {
    ++vibrations_;
    engine_.trace().event("vibrate");
    if (vibrator) vibrator();
}

bool Device::isWebAddress(std::string_view address) {
    // The system's handler opens whatever it is given (a file, a program's own scheme): content
    // names web pages only.
    auto startsWith = [&](std::string_view scheme) {
        if (address.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
        return true;
    };
    return startsWith("https://") || startsWith("http://");
}

void Device::openUrl(const std::string& address) {
    if (!isWebAddress(address)) {
        engine_.log().error(
            "the address \"" + address +
            "\" is not opened: only web addresses (https://...) are; fix the scene's address");
        return;
    }
    urls_.push_back(address);
    engine_.trace().event("url", {{"address", address}});
    if (!urlOpener) {
        engine_.log().info("open address: " + address + " (no system handler in this run)");
        return;
    }
    if (Status s = urlOpener(address); !s)
        engine_.log().error("the address " + address + " could not be opened: " + s.error());
}

Vec2 Device::screenSize() const {
    return ScreenInterface::screenSizeOf(&engine_.scene());
}

Rect Device::safeArea() const {
    if (settings_.safeArea) return *settings_.safeArea;
    Vec2 size = screenSize();
    return {0, 0, size.x, size.y};
}

Result<Rect> Device::parseSafeArea(std::string_view text) {
    auto bad = [&] {
        return Result<Rect>::failure(
            "--safe-area needs X,Y,W,H in pixels (numbers from 0, width and height above 0), not \"" +
            std::string(text) + "\"");
    };
    float v[4];
    std::string_view rest = text;
    for (int i = 0; i < 4; ++i) {
        size_t comma = rest.find(',');
        if ((i < 3) != (comma != std::string_view::npos)) return bad();
        std::string_view part = rest.substr(0, comma);
        auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
        if (part.empty() || ec != std::errc{} || p != part.data() + part.size() || !std::isfinite(v[i]) ||
            v[i] < 0)
            return bad();
        if (i < 3) rest = rest.substr(comma + 1);
    }
    if (v[2] <= 0 || v[3] <= 0) return bad();
    return Rect{v[0], v[1], v[2], v[3]};
}

LocalTime Device::localNow() const {
    namespace ch = std::chrono;
    if (settings_.clockStart)
        return *settings_.clockStart +
               ch::round<ClockTicks>(ch::duration<double>(engine_.time().unscaledTime()));
    auto now = ch::system_clock::now();
    std::time_t t = ch::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    auto sub = ch::floor<ClockTicks>(now - ch::floor<ch::seconds>(now));
    ch::local_days date{ch::year{tm.tm_year + 1900} / (tm.tm_mon + 1) / tm.tm_mday};
    return LocalTime{date} + ch::hours(tm.tm_hour) + ch::minutes(tm.tm_min) + ch::seconds(tm.tm_sec) + sub;
}

Result<LocalTime> Device::parseClock(std::string_view text) {
    namespace ch = std::chrono;
    auto bad = [&] {
        return Result<LocalTime>::failure(
            "--clock needs a local date and time as YYYY-MM-DDTHH:MM:SS, not \"" + std::string(text) + "\"");
    };
    // Fixed places: digits everywhere but the separators.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != shape.size()) return bad();
    for (size_t i = 0; i < shape.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return bad();
    }
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i)
            v = v * 10 + (text[i] - '0');
        return v;
    };
    ch::year_month_day ymd{ch::year{num(0, 4)}, ch::month{static_cast<unsigned>(num(5, 2))},
                           ch::day{static_cast<unsigned>(num(8, 2))}};
    int h = num(11, 2), m = num(14, 2), s = num(17, 2);
    if (!ymd.ok() || num(0, 4) < 1 || h > 23 || m > 59 || s > 59) return bad();
    return LocalTime{ch::local_days{ymd}} + ch::hours(h) + ch::minutes(m) + ch::seconds(s);
}
