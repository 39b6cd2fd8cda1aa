// The device behaviours of the menus and screens: the vibration toggle and its one rule, the
// safe-area panels, the iPad camera and opening an address.
#include "app/Game.h"
#include "engine/internal/Trace.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInterface.h"
#include "shell/SafeArea.h"
#include "shell/UrlOpen.h"
#include "shell/Vibrate_Event.h"
#include "shell/Vibration.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
// The starting values are chosen so that a change shows: the panel's anchors begin at the centre,
// not at the screen's edges, and the iPad camera begins inactive. The panel's negative sizeDelta
// is an inset that must survive new anchors.
const char* kScene = R"({ "objects": [
  { "name": "Normal Camera", "components": [ { "type": "Camera" } ] },
  { "name": "iPad Camera", "active": false, "components": [ { "type": "Camera" } ] },
  { "name": "Cameras", "components": [ { "type": "Ipad_Camera_Configuration",
                                         "normalCamera": "Normal Camera", "ipadCamera": "iPad Camera" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Panel", "components": [ { "type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                         "sizeDelta": [-20, -10] }, { "type": "SafeArea" } ] },
    { "name": "Toggle", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "AudioSource", "clip": "click" },
                                        { "type": "Vibration", "vibrationOn": "vib_on", "vibrationOff": "vib_off" },
                                        { "type": "Vibrate_Event" }, { "type": "UrlOpen" } ] } ] } ] })";

struct DeviceAdaptation : testing::Test {
    TempDir content;
    TempDir data;
    std::unique_ptr<Engine> e;
    int clicks = 0;

    void SetUp() override {
        content.sprite("vib_on");
        content.sprite("vib_off");
        content.write("sounds/click.json",
                      R"({ "parts": [ { "wave": "square", "duration": 0.05, "frequency": 440 } ] })");
        content.write("scenes/Menu.json", kScene);
        EngineConfig cfg;
        cfg.contentRoot = content.path();
        e = makeEngine(cfg);
        Game::registerTypes(e->registry());
        e->screen().setWindowSize(1280, 720);
        ASSERT_TRUE(e->prefs().open(data / "prefs.sqlite3", &e->log()));
        e->trace().listener = [this](const Trace::Json& j) {
            if (j.value("ev", "") == "sound") ++clicks;
        };
    }
    void load() {
        ASSERT_TRUE(e->scenes().loadNow("Menu")) << "the test scene loads";
        e->runFrames(1);
    }
    GameObject& find(const char* path) { return *e->scene().findPath(path); }
    Vibration& toggle() { return *find("Canvas/Toggle").getComponent<Vibration>(); }
    std::string picture() { return find("Canvas/Toggle").getComponent<Image>()->sprite->name(); }
};

TEST_F(DeviceAdaptation, TheToggleShowsTheSettingAndFlipsIt) {
    struct Case {
        // False removes the key altogether, which is how a fresh install looks; value then serves
        // only in the failure messages.
        bool stored;
        int value;
        const char* shown;
        int afterTap;
        const char* shownAfter;
        // Buzzes expected from the first tap alone. Going from 0 to 1 switches vibration off and
        // gives none; going from 1 or 5 to 0 switches it on and gives one.
        int buzzes;
    } cases[] = {
        {false, 0, "vib_on", 1, "vib_off", 0}, // a fresh install: on; switching off does not buzz
        {true, 0, "vib_on", 1, "vib_off", 0},
        {true, 1, "vib_off", 0, "vib_on", 1}, // switching on buzzes once as confirmation
        {true, 5, "vib_off", 0, "vib_on", 1}, // any value but 0 is off
    };
    for (const Case& c : cases) {
        if (c.stored)
            e->prefs().setInt("VibrationDisabled", c.value);
        else
            e->prefs().deleteKey("VibrationDisabled");
        // The setting is written first, so the picture checked next is the one the new scene chose
        // from it.
        load();
        EXPECT_EQ(picture(), c.shown) << c.value;
        // Both counters run on through all the cases, so each case compares against their values
        // just before its tap.
        int before = e->device().vibrationCount(), soundsBefore = clicks;
        toggle().toggleVibration();
        e->runFrames(1);
        // The default of -1 tells a stored 0 from a key that is missing, so the tap must really
        // have written the setting.
        EXPECT_EQ(e->prefs().getInt("VibrationDisabled", -1), c.afterTap) << c.value;
        EXPECT_EQ(picture(), c.shownAfter) << c.value;
        EXPECT_EQ(e->device().vibrationCount() - before, c.buzzes) << c.value;
        EXPECT_EQ(clicks - soundsBefore, 1) << "the toggle's sound, " << c.value;
        // No frame runs after this tap: the picture has to change within the call. For the stored
        // 5 the picture comes back though the number need not, since off is any value but 0.
        toggle().toggleVibration();
        EXPECT_EQ(picture(), c.shown) << "two taps come back, " << c.value;
    }
}

TEST_F(DeviceAdaptation, AOneOffVibrationHonoursTheSetting) {
    load();
    auto& event = *find("Canvas/Toggle").getComponent<Vibrate_Event>();
    for (auto [value, buzz] : {std::pair{0, 1}, {1, 0}, {5, 0}}) {
        // The scene is not reloaded between values, so vibrate() has to read the setting at the
        // moment it is called.
        e->prefs().setInt("VibrationDisabled", value);
        int before = e->device().vibrationCount();
        event.vibrate();
        EXPECT_EQ(e->device().vibrationCount() - before, buzz) << value;
    }
}

TEST_F(DeviceAdaptation, PanelsTakeTheSafeAreasAnchorsAndFollowItsChanges) {
    load();
    RectTransform& panel = *find("Canvas/Panel").getComponent<RectTransform>();
    // Until a safe area is set it covers the whole window, which gives anchors from 0 to 1 in
    // place of the centred ones in the scene.
    EXPECT_EQ(panel.anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(panel.anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(panel.sizeDelta, (Vec2{-20, -10})) << "offsets stay as laid out";

    // A notch on the left and a home bar at the bottom of a phone held sideways.
    e->device().setSafeArea(Rect{64, 32, 1152, 688});
    e->runFrames(1);
    // Anchors are the safe area's edges as fractions of the 1280 by 720 window: left 64 / 1280 =
    // 0.05, bottom 32 / 720, right (64 + 1152) / 1280 = 0.95, top (32 + 688) / 720 = 1.
    EXPECT_FLOAT_EQ(panel.anchorMin.x, 0.05f);
    EXPECT_FLOAT_EQ(panel.anchorMin.y, 32.0f / 720);
    EXPECT_FLOAT_EQ(panel.anchorMax.x, 0.95f);
    EXPECT_FLOAT_EQ(panel.anchorMax.y, 1.0f);
    EXPECT_EQ(find("Canvas/Panel").getComponent<SafeArea>()->LastSafeArea, (Rect{64, 32, 1152, 688}));

    // Untouched while the safe area stays the same.
    panel.anchorMin = {0.2f, 0.2f};
    // A panel that worked out its anchors in every frame would return to 0.05 and 32 / 720 here.
    // The value set by hand stays because the area equals LastSafeArea.
    e->runFrames(2);
    EXPECT_EQ(panel.anchorMin, (Vec2{0.2f, 0.2f}));
}

TEST_F(DeviceAdaptation, OnlyAModelTextWithIPadInItsOwnCaseGetsTheIPadCamera) {
    // The match is a case-sensitive search anywhere in the text: "iPad8,1" has it at the start,
    // "Apple iPad Pro" in the middle, while "ipad" and "IPAD" differ in case. An empty model
    // counts as no iPad.
    for (auto [model, ipad] : {std::pair{"Desktop", false},
                               {"iPad8,1", true},
                               {"Apple iPad Pro", true},
                               {"ipad", false},
                               {"IPAD", false},
                               {"", false}}) {
        DeviceSettings s;
        s.model = model;
        // The model is configured before the load, because the cameras are chosen as the scene
        // comes in.
        e->device().configure(s);
        load();
        // Exactly one of the two cameras is active in each case.
        EXPECT_EQ(find("iPad Camera").activeSelf(), ipad) << model;
        EXPECT_EQ(find("Normal Camera").activeSelf(), !ipad) << model;
    }
}

TEST_F(DeviceAdaptation, AnAddressGoesToTheDeviceAsItIs) {
    load();
    std::vector<std::string> handed;
    // The opener is replaced so that the test can see exactly what the device would be asked to
    // open.
    e->device().urlOpener = [&](const std::string& a) -> Status {
        handed.push_back(a);
        return {};
    };
    // Spaces, a semicolon, a tilde, an ampersand and quotes are characters that a shell or an
    // encoding step would treat specially. Exact equality below shows that none was escaped, cut
    // or split.
    const std::string odd = "https://example.org/a b?x=1;rm -rf ~&y=\"2\"";
    find("Canvas/Toggle").getComponent<UrlOpen>()->openUrl(odd);
    EXPECT_EQ(handed, (std::vector<std::string>{odd}));
    EXPECT_EQ(e->device().openedUrls().back(), odd);
}
} // namespace
