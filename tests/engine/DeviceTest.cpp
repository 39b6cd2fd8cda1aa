// Device services: vibration counted and traced, addresses handed to the handler, the model and
// safe area from the settings with desktop defaults.
#include "engine/Device.h"
#include "engine/ScreenInterface.h"
#include "engine/internal/Trace.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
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
    EXPECT_EQ(device().vibrationCount(), 2);
    EXPECT_EQ(buzzed, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["ev"], "vibrate");
}

TEST_F(DeviceTest, AnAddressGoesUnchangedToTheSystemHandler) {
    std::string handed;
    device().openUrl("https://example.org/a b"); // no handler: logged, not an error
    device().urlOpener = [&](const std::string& a) {
        handed = a;
        return Status::failure("no browser");
    };
    device().openUrl("mailto:crew@example.org?subject=Ahoy");
    EXPECT_EQ(handed, "mailto:crew@example.org?subject=Ahoy");
    EXPECT_EQ(device().openedUrls().size(), 2u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["address"], "https://example.org/a b");
    EXPECT_EQ(e->log().errorCount(), 1); // the handler's failure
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
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "a,0,10,10", "0,0,0,10", "-1,0,10,10", "0,0,10,", "0,,10,10"}) {
        auto r = Device::parseSafeArea(bad);
        EXPECT_FALSE(r) << bad;
        if (!r) {
            EXPECT_NE(r.error().find("X,Y,W,H"), std::string::npos);
        }
    }
}
} // namespace
