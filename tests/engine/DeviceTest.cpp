// Device services: vibration counted and traced, addresses handed to the handler, the model and
// safe area from the settings with desktop defaults.
#include "engine/platform/Device.h"
#include "engine/internal/Trace.h"
#include "engine/ui/ScreenInterface.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
// Exercises the device services against a fresh engine for each test, comparing what the device
// reports with what reaches the trace and the handlers. The fixture listens to the trace and keeps
// the vibrate and url events in the order they arrive, so a test can read them by index. Settings
// go in through one configure call and are read back from the device and, for the safe area, from
// the screen. The two text parsers are static, so their tests need no engine.
struct DeviceTest : testing::Test {
    std::unique_ptr<Engine> e = makeEngine();
    std::vector<Trace::Json> events;
    void SetUp() override {
        e->trace().listener = [this](const Trace::Json& j) {
            if (j["ev"] == "vibrate" || j["ev"] == "url") events.push_back(j);
        };
        loadScene(*e, [](Scene&) {});
    }
    Device& device() { return e->device(); }
};

TEST_F(DeviceTest, EachVibrationIsCountedTracedAndHandedToTheVibrator) {
    int buzzed = 0;
    device().vibrate();
    device().vibrator = [&] { ++buzzed; };
    device().vibrate();
    // The first call came before a vibrator was set, so it is counted and traced but buzzes
    // nothing: two counted, one buzzed.
    EXPECT_EQ(device().vibrationCount(), 2);
    EXPECT_EQ(buzzed, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["ev"], "vibrate");
}

TEST_F(DeviceTest, AWebAddressGoesUnchangedToTheSystemHandlerAndNoOtherGoesAtAll) {
    std::vector<std::string> handed;
    device().openUrl("https://example.org/a b"); // no handler: logged, not an error
    device().urlOpener = [&](const std::string& a) {
        handed.push_back(a);
        return Status::failure("no browser");
    };
    device().openUrl("HTTP://localhost:8000/page");
    EXPECT_EQ(e->log().errorCount(), 1); // the handler's failure
    for (const char* other :
         {"file:///etc/shadow", "mailto:crew@example.org?subject=Ahoy", "javascript:alert(1)",
          "steam://run/1", "/etc/passwd", "https:", "", " https://example.org"})
        device().openUrl(other);
    EXPECT_EQ(handed, (std::vector<std::string>{"HTTP://localhost:8000/page"}));
    EXPECT_EQ(device().openedUrls().size(), 2u);
    EXPECT_EQ(e->log().errorCount(), 9); // one line for each address refused
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["address"], "https://example.org/a b");
}

TEST_F(DeviceTest, ModelAndSafeAreaComeFromTheSettingsWithDesktopDefaults) {
    auto& screen = e->screen();
    screen.setWindowSize(1280, 720);
    EXPECT_EQ(device().model(), "Desktop");
    EXPECT_EQ(device().safeArea(), Rect(0, 0, 1280, 720));
    screen.setWindowSize(2048, 1536);
    EXPECT_EQ(device().safeArea(), Rect(0, 0, 2048, 1536)); // the whole screen follows the window
    EXPECT_EQ(device().screenWidth(), 2048.0f);

    DeviceSettings s;
    s.model = "iPad13,4";
    // Left, bottom or top, width and height of the usable part: 44 + 1960 = 2004, which leaves 44
    // of the 2048 free on the far side too.
    s.safeArea = Rect(44, 0, 1960, 1536);
    device().configure(s);
    EXPECT_EQ(device().model(), "iPad13,4");
    EXPECT_EQ(device().safeArea(), Rect(44, 0, 1960, 1536));
    EXPECT_EQ(screen.safeArea(), Rect(44, 0, 1960, 1536)); // the screen interface asks the device
}

TEST(DeviceSafeAreaText, ReadsFourNumbersAndRefusesAnythingElse) {
    auto ok = Device::parseSafeArea("44,0,2300.5,1080");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok.value(), Rect(44, 0, 2300.5f, 1080));
    for (const char* bad :
         {"", "1,2,3", "1,2,3,4,5", "a,0,10,10", "0,0,0,10", "-1,0,10,10", "0,0,10,", "0,,10,10"}) {
        auto r = Device::parseSafeArea(bad);
        EXPECT_FALSE(r) << bad;
        if (!r) {
            EXPECT_NE(r.error().find("X,Y,W,H"), std::string::npos);
        }
    }
}
} // namespace

namespace {
TEST_F(DeviceTest, APinnedClockAdvancesWithTheRunsFramesAndTheSystemsOtherwise) {
    using namespace std::chrono;
    LocalTime system = device().localNow();
    EXPECT_GE(year_month_day{floor<days>(system)}.year(), year{2020}); // the machine's calendar

    auto start = Device::parseClock("2024-02-29T23:59:59");
    ASSERT_TRUE(start) << start.error();
    DeviceSettings s;
    s.clockStart = start.value();
    device().configure(s);
    e->runFrames(90); // a second and a half at 60 frames a second
    LocalTime later = device().localNow();
    EXPECT_EQ(floor<milliseconds>(later - *start).count(), std::lround(e->time().unscaledTime() * 1000));
    EXPECT_EQ(floor<std::chrono::seconds>(later),
              local_days{2024y / March / 1} + std::chrono::seconds(0)); // past midnight into March
}

TEST(DeviceClockText, ReadsADateAndTimeAndRefusesAnythingElse) {
    using namespace std::chrono;
    auto ok = Device::parseClock("1969-07-20T20:17:40");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(*ok,
              LocalTime{local_days{1969y / July / 20}} + hours(20) + minutes(17) + std::chrono::seconds(40));
    for (const char* bad : {"", "2024-06-01", "2024-06-01 12:00:00", "2023-02-29T00:00:00",
                            "2024-13-01T00:00:00", "2024-06-01T24:00:00", "2024-06-01T12:60:00",
                            "0000-01-01T00:00:00", "2024-6-01T12:00:00", "2024-06-01T12:00:00Z"}) {
        auto r = Device::parseClock(bad);
        EXPECT_FALSE(r) << bad;
        if (!r) {
            EXPECT_NE(r.error().find("YYYY-MM-DDTHH:MM:SS"), std::string::npos);
        }
    }
}
} // namespace
