// Result stamps: known dates as ticks of 100 ns since 1 January of the year 1, leap years (and the
// century years that are not), a date before 1970, and the stamp of the device's clock.
#include "common/TimeStamp.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
using namespace std::chrono;

LocalTime at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int64_t ticks = 0) {
    return LocalTime{local_days{year{y} / month{mo} / day{d}}} + hours(h) + minutes(mi) +
           std::chrono::seconds(s) + ClockTicks(ticks);
}

TEST(TimeStamp, KnownDatesGiveTheirTicks) {
    struct Case {
        LocalTime t;
        const char* text;
    };
    const Case cases[] = {
        {at(1, 1, 1), "0"},
        {at(1, 1, 1, 0, 0, 0, 1), "1"}, // one tick: 100 ns
        {at(1, 12, 31, 23, 59, 59), "315359990000000"},
        {at(318, 1, 1), "100034784000000000"}, // eighteen digits from here ...
        {at(1900, 2, 28), "599316192000000000"},
        {at(1900, 3, 1), "599317056000000000"},              // 1900 had no 29 February
        {at(1969, 7, 20, 20, 17, 40), "621214138600000000"}, // before 1970
        {at(1970, 1, 1), "621355968000000000"},
        {at(2000, 2, 29, 12), "630874224000000000"}, // 2000 had one
        {at(2000, 3, 1), "630874656000000000"},
        {at(2023, 2, 28, 23, 59, 59), "638132255990000000"},
        {at(2023, 3, 1), "638132256000000000"}, // a second later: 2023 had none
        {at(2024, 2, 29, 23, 59, 59, 9'999'999), "638448479999999999"},
        {at(2100, 3, 1), "662431392000000000"},
        {at(3168, 12, 31, 23, 59, 59), "999724031990000000"}, // ... to here
        {at(9999, 12, 31, 23, 59, 59, 9'999'999), "3155378975999999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeStampText(c.t), c.text);
    EXPECT_EQ(ticksSinceYearOne(at(2024, 3, 1)) - ticksSinceYearOne(at(2024, 2, 28)), 2 * 864'000'000'000LL);
}

TEST(TimeStamp, NowIsTheDevicesLocalClock) {
    auto e = makeEngine();
    Scene& s = loadScene(*e, [](Scene&) {});
    DeviceSettings d;
    d.clockStart = at(2024, 6, 1, 12);
    e->device().configure(d);
    e->runFrames(6); // a tenth of a second
    int64_t ticks = std::stoll(timeStampNow(s)) - ticksSinceYearOne(at(2024, 6, 1, 12));
    EXPECT_NEAR(static_cast<double>(ticks), e->time().unscaledTime() * 1e7, 1.0); // the run's time, to a tick
}
} // namespace
