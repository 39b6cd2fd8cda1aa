// The device adaptations as the real scenes carry them: the main menu's vibration toggle and
// studio link, the panels that keep to a notched screen's safe area, the pirate end menu on
// screens of other shapes, and the camera set-ups of both modes for "iPad" devices.
#include "app/Game.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct DeviceContent : testing::Test {
    TempDir dir;
    std::unique_ptr<Game> game;

    void start(const std::string& scene, const std::string& model = "", const std::string& safe = "",
               int w = 1280, int h = 720) {
        game.reset();
        Options o;
        o.headless = true;
        o.scene = scene;
        o.dataDir = (dir / "data").string();
        o.deviceModel = model;
        o.safeArea = safe;
        o.windowWidth = w;
        o.windowHeight = h;
        game = std::make_unique<Game>(o);
        Status s = game->init();
        ASSERT_TRUE(s) << s.error();
        e().log().toStderr = false;
        e().runFrames(2);
    }
    void TearDown() override { game.reset(); }
    Engine& e() { return game->engine(); }
    GameObject* find(const std::string& path) { return e().scene().findPath(path); }
    void click(const std::string& path) {
        Vec2 c = *e().screen().centreOf(*find(path));
        e().input().pointerDown(c, 0);
        e().frame();
        e().input().pointerUp(c, 0);
        e().runFrames(2);
    }
};

TEST_F(DeviceContent, TheMainMenuSwitchesVibrationOffAndOnAndOpensTheStudiosPage) {
    start("Principal_Menu");
    const std::string toggle = "Canvas/Safe Area/Vibration";
    auto shown = [&] { return find(toggle + "/Icon")->getComponent<Image>()->sprite->name(); };
    EXPECT_EQ(shown(), "icon_vibration_on") << "a fresh install vibrates";
    int buzzes = e().device().vibrationCount();
    click(toggle);
    EXPECT_EQ(e().prefs().getInt("VibrationDisabled"), 1);
    EXPECT_EQ(shown(), "icon_vibration_off");
    EXPECT_EQ(e().device().vibrationCount(), buzzes);
    click(toggle);
    EXPECT_EQ(e().prefs().getInt("VibrationDisabled", -1), 0);
    EXPECT_EQ(shown(), "icon_vibration_on");
    EXPECT_EQ(e().device().vibrationCount(), buzzes + 1) << "switching on buzzes once";

    click("Canvas/Safe Area/Studio");
    ASSERT_EQ(e().device().openedUrls().size(), 1u);
    EXPECT_EQ(e().device().openedUrls()[0], "https://example.com/pirate-copters");
}

TEST_F(DeviceContent, ScreenPanelsKeepToANotchedScreensSafeArea) {
    // 80 pixels of a 1280 wide screen lost to the notch on each side.
    struct Case {
        const char* scene;
        const char* panel;
    } cases[] = {{"Principal_Menu", "Canvas/Safe Area"},  {"High_Scores", "Canvas/Safe Area"},
                 {"Cannon_Copters", "Canvas/GUI"},        {"Cannon_Copters", "Canvas/HUD"},
                 {"Cannon_Copters", "Canvas/Win Screen"}, {"Pirate_Survival", "Canvas/End Menu"},
                 {"Pirate_Survival", "Canvas/HUD"},       {"Play_Menu", "Canvas/Safe Area"},
                 {"High_Scores", "Canvas/Scores"}};
    for (const Case& c : cases) {
        start(c.scene, "", "80,0,1120,720");
        find(c.panel)->setActive(true); // a panel shown later is fitted as it first shows
        e().runFrames(1);
        auto* rect = find(c.panel)->getComponent<RectTransform>();
        EXPECT_NEAR(rect->anchorMin.x, 0.0625f, 1e-6) << c.panel << " in " << c.scene;
        EXPECT_NEAR(rect->anchorMax.x, 0.9375f, 1e-6) << c.panel << " in " << c.scene;
        EXPECT_EQ(rect->anchorMin.y, 0) << c.panel << " in " << c.scene;
        EXPECT_EQ(rect->anchorMax.y, 1) << c.panel << " in " << c.scene;
    }
}

TEST_F(DeviceContent, ThePirateEndMenuLiesInsideTheScreenOfAnyShape) {
    // The menu is laid out for 16:9; a 4:3 tablet, a long phone and a notch shrink it evenly.
    struct Case {
        const char* name;
        const char* model;
        const char* safe;
        int w, h;
        Rect inside; // the screen's safe area, pixels
    } cases[] = {
        {"4:3 iPad", "iPad13,4", "", 1024, 768, {0, 0, 1024, 768}},
        {"4:3", "", "", 1024, 768, {0, 0, 1024, 768}},
        {"19.5:9 with a notch", "", "100,0,2140,1080", 2340, 1080, {100, 0, 2140, 1080}},
        {"16:9", "", "", 1280, 720, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        start("Pirate_Survival", c.model, c.safe, c.w, c.h);
        click("Canvas/Start");
        GameObject* menu = find("Canvas/End Menu");
        for (int i = 0; i < 60 * 15 && !menu->activeInHierarchy(); ++i)
            e().frame(); // left alone, the pirate meets a cannon ball within seconds
        ASSERT_TRUE(menu->activeInHierarchy()) << c.name << ": the game ended";
        e().runFrames(2);
        int checked = 0;
        for (size_t i = 0; i < menu->childCount(); ++i) {
            GameObject* part = menu->child(i);
            if (!part->activeInHierarchy() || part->name() == "Shade") continue; // the shade covers all
            Rect r = part->getComponent<RectTransform>()->screenRect();
            EXPECT_GE(r.xMin(), c.inside.xMin() - 0.5f) << c.name << ": " << part->name();
            EXPECT_LE(r.xMax(), c.inside.xMax() + 0.5f) << c.name << ": " << part->name();
            EXPECT_GE(r.yMin(), c.inside.yMin() - 0.5f) << c.name << ": " << part->name();
            EXPECT_LE(r.yMax(), c.inside.yMax() + 0.5f) << c.name << ": " << part->name();
            ++checked;
        }
        EXPECT_GE(checked, 5) << c.name << ": the banner, the initials, the time and the menu control";
        if (c.w * 9 == c.h * 16) {
            EXPECT_EQ(menu->localScale(), Vec3::one()) << "16:9 shows the menu as it was laid out";
        }
    }
}

TEST_F(DeviceContent, IPadsGetTheirOwnCameraInBothModes) {
    struct Case {
        const char* model;
        bool ipad;
    } cases[] = {{"iPad13,4", true}, {"Desktop", false}, {"ipad", false}};
    for (const Case& c : cases) {
        start("Pirate_Survival", c.model, "", 1024, 768);
        EXPECT_EQ(find("Camera Rig iPad")->activeSelf(), c.ipad) << c.model;
        EXPECT_EQ(find("Camera Rig")->activeSelf(), !c.ipad) << c.model;
        Vec3 rig = find(c.ipad ? "Camera Rig iPad" : "Camera Rig")->position();
        EXPECT_EQ(find("Main Camera")->position(), rig) << "the chosen rig places the camera, " << c.model;

        start("Cannon_Copters", c.model, "", 1024, 768);
        Camera* main = Camera::main(e().scene());
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->gameObject().name(), c.ipad ? "iPad Camera" : "Main Camera") << c.model;
    }
}
// Whatever the device's name, on every landscape shape from 5:4 to 21:9 both copters (with their
// tails and cannons) lie inside the picture and both fire buttons inside the screen; an "iPad"
// keeps its own camera.
TEST_F(DeviceContent, BothCoptersAndBothFireButtonsStayWholeOnEveryLandscapeShape) {
    struct Case {
        int w, h;
    } cases[] = {{1280, 1024}, {1024, 768}, {1280, 720}, {1560, 720}, {2520, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        start("Cannon_Copters", "Pixel Tablet", "", c.w, c.h);
        Camera* camera = Camera::main(e().scene());
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->gameObject().name(), "Main Camera");
        for (const char* hero : {"Ruvo", "Tasi"}) {
            std::string body = std::string("GamePanel/") + hero + "/" + hero + "_Copter";
            for (const std::string& part : {body, body + "/" + hero + "_Cannon/Barrel"}) {
                GameObject* g = find(part);
                Vec2 half = g->getComponent<SpriteRenderer>()->worldSize() * 0.5f;
                Vec3 scale = g->lossyScale();
                for (float sx : {-1.0f, 1.0f}) {
                    Vec3 edge = g->position() + Vec3{sx * half.x * std::fabs(scale.x), 0, 0};
                    Vec3 v = camera->worldToViewportPoint(edge);
                    EXPECT_GE(v.x, 0.0f) << part;
                    EXPECT_LE(v.x, 1.0f) << part;
                    EXPECT_GE(v.y, 0.0f) << part;
                    EXPECT_LE(v.y, 1.0f) << part;
                }
            }
            Rect button =
                find(std::string("Canvas/GUI/Fire ") + hero)->getComponent<RectTransform>()->screenRect();
            EXPECT_GE(button.xMin(), 0.0f) << hero;
            EXPECT_LE(button.xMax(), static_cast<float>(c.w)) << hero;
            EXPECT_GE(button.yMin(), 0.0f) << hero;
            EXPECT_LE(button.yMax(), static_cast<float>(c.h)) << hero;
        }
        Vec3 seaLevel = camera->worldToViewportPoint({0, -18, 0});
        EXPECT_NEAR(seaLevel.y, 0, 1e-4f) << "the picture's bottom stays on the sea";
    }
}
// On a screen narrower than 16:9 (4:3, 5:4) the pirate's camera sees the arena's sides as wide
// as on 16:9: its walls and ships stand where they stood across the picture. An "iPad" keeps
// its own rig's framing (made for 4:3), and the camera it hands over keeps its own lens.
TEST_F(DeviceContent, ThePirateArenaKeepsItsWidthOnNarrowerScreens) {
    auto across = [&](const char* name) {
        return Camera::main(e().scene())->worldToViewportPoint(find(name)->position()).x;
    };
    start("Pirate_Survival", "Pixel Tablet", "", 1280, 720);
    const float wall = across("Wall Left"), ship = across("Ship Tasi");
    EXPECT_FLOAT_EQ(Camera::main(e().scene())->fieldOfView, 55) << "16:9 is framed as it was made";
    struct Case {
        int w, h;
    } cases[] = {{1024, 768}, {1280, 1024}, {1560, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        start("Pirate_Survival", "Pixel Tablet", "", c.w, c.h);
        if (c.w * 9 < c.h * 16) {
            EXPECT_NEAR(across("Wall Left"), wall, 1e-3f);
            EXPECT_NEAR(across("Ship Tasi"), ship, 1e-3f);
        } else {
            EXPECT_FLOAT_EQ(Camera::main(e().scene())->fieldOfView, 55)
                << "wider screens see more at the sides";
        }
    }
    start("Pirate_Survival", "iPad13,4", "", 1024, 768);
    EXPECT_FLOAT_EQ(Camera::main(e().scene())->fieldOfView, 55);
}
TEST_F(DeviceContent, AMenuOnAnUprightScreenWaitsUnderTheTurnSidewaysScreenAndThenGoesOn) {
    start("Principal_Menu", "", "", 720, 1560);
    e().runFrames(2); // its first frames press "pause", which a menu does not take
    EXPECT_TRUE(e().heldUpright());
    EXPECT_TRUE(e().audio().paused()) << "the menu music is held";
    e().screen().setWindowSize(1560, 720);
    e().runFrames(3);
    EXPECT_FALSE(e().heldUpright());
    EXPECT_FALSE(e().audio().paused()) << "and goes on";
    EXPECT_EQ(e().time().timeScale(), 1) << "nothing in a menu pauses";
}
// The duel's level panel on every landscape shape, down to a phone's 844x390 CSS pixels: below the
// "Choose a game" banner (its ribbon may rest on the panel's top), the reset note on the parchment
// (inside the wooden frame), and the captions at least 12 pixels tall.
TEST_F(DeviceContent, TheLevelPanelSitsBelowTheBannerWithItsTextReadable) {
    struct Case {
        int w, h;
    } cases[] = {{1280, 1024}, {1024, 768}, {1280, 720}, {1560, 720}, {844, 390}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        start("Play_Menu", "", "", c.w, c.h);
        click("Canvas/Copters");
        click("Canvas/Difficulty/Board/Reset Wins");
        auto rect = [&](const std::string& path) {
            return find(path)->getComponent<RectTransform>()->screenRect();
        };
        Rect banner = rect("Canvas/Title"), board = rect("Canvas/Difficulty/Board");
        EXPECT_LE(board.yMax(), banner.yMin() + banner.height * 0.25f) << "the banner's text stays clear";
        Rect note = rect("Canvas/Difficulty/Board/Wins Cleared");
        ASSERT_TRUE(find("Canvas/Difficulty/Board/Wins Cleared")->activeInHierarchy());
        EXPECT_GE(note.yMin(), board.yMin() + board.height * 0.08f) << "on the parchment, not the wood";
        for (const char* level : {"Easy", "Hard"}) {
            GameObject* caption = find(std::string("Canvas/Difficulty/Board/") + level + "/Caption");
            float px = caption->getComponent<Text>()->fontSize *
                       caption->getComponent<RectTransform>()->canvas()->scaleFactor();
            EXPECT_GE(px, 12.0f) << level;
        }
    }
}
} // namespace
