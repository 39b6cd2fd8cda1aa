// The road of a first pirate game on the real content, played through an input script as a
// player would: menus, the loading bar, the start, steering, the timer, a restart, and back.
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "pirate/Click_Position_Manager.h"
#include "pirate/Survival_Hints.h"
#include "shell/Non_Stop_Music.h"
#include "support/ScriptedGame.h"

#include <gtest/gtest.h>

namespace {
struct PlayerRun : ScriptedGame {
    explicit PlayerRun(const std::string& script) { start(script); }
    int sounds(const std::string& clip) const {
        int n = 0;
        for (auto& j : trace)
            if (j["ev"] == "sound" && j.value("clip", std::string()) == clip) ++n;
        return n;
    }
    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (auto& j : trace)
            if (j["ev"] == "scene") out.push_back(j["name"]);
        return out;
    }
};

TEST(PirateFlow, FromTheMenuToTheWaterAndBack) {
    PlayerRun run("0.3 click Canvas/Play\n"
                  "1.2 click Canvas/Pirate\n"
                  "2.4 click Canvas/Start\n"
                  "3.0 tap 900 300\n"
                  "4.35 click Canvas/HUD/Replay\n" // before the first mine comes up by the target
                  "5.9 click Canvas/HUD/Back\n");
    EXPECT_EQ(run.e().scenes().activeSceneName(), "Principal_Menu");
    Ref<Non_Stop_Music> music(Non_Stop_Music::Instance());
    ASSERT_TRUE(music);

    run.until(2.2);
    EXPECT_EQ(run.e().scenes().activeSceneName(), "Pirate_Survival");
    EXPECT_FALSE(music); // the game scene stops the menu music
    Scene& s = run.e().scene();
    EXPECT_EQ(s.findPath("Canvas/Timer")->getComponent<Text>()->text, "0000");

    run.until(2.9); // started: the start control is gone and the timer runs
    EXPECT_FALSE(s.findPath("Canvas/Start")->activeSelf());
    Vec3 before = s.findPath("Pirate")->position();
    run.until(4.3); // before the first mine comes up by the target or a ball lands
    auto* steer = s.findPath("Click_Detector")->getComponent<Click_Position_Manager>();
    EXPECT_GT(Vec3::distance(s.findPath("Pirate")->position(), before), 10.0f); // it sailed to the tap
    EXPECT_NEAR(s.findPath("Pirate")->position().x, steer->clickPosition.x, 60.0f);
    EXPECT_EQ(s.findPath("Canvas/Timer")->getComponent<Text>()->text, "0002");

    run.until(5.4); // the replay control reloaded the scene: a fresh, idle game
    EXPECT_EQ(run.e().scene().findPath("Canvas/Timer")->getComponent<Text>()->text, "0000");
    EXPECT_TRUE(run.e().scene().findPath("Canvas/Start")->activeSelf());

    run.until(7.4);
    EXPECT_EQ(run.e().scenes().activeSceneName(), "Play_Menu");
    EXPECT_NE(Non_Stop_Music::Instance(), nullptr); // the music starts anew
    EXPECT_EQ(run.scenes(),
              (std::vector<std::string>{"Play_Menu", "Pirate_Survival", "Pirate_Survival", "Play_Menu"}));
    EXPECT_EQ(run.e().log().errorCount(), 0);
    // The menu music was started twice: in the first menu, and anew after the game; a menu that
    // finds it playing never starts a copy of its own, not even for a frame.
    EXPECT_EQ(run.sounds("menu_music"), 2);
    // The start control's click is heard (after Play and Pirate), and nothing complains about it.
    EXPECT_GE(run.sounds("click"), 3);
    for (auto& j : run.trace) {
        if (j["ev"] != "log") continue;
        EXPECT_EQ(j.value("text", std::string()).find("Canvas/Start"), std::string::npos) << j.dump();
    }
}

// A new player who taps Start and waits is hit within seconds: the first game tells them to keep
// moving, and the end menu that follows shows neither that hint nor the timer's plate behind it.
TEST(PirateFlow, AFirstGameSaysKeepMovingAndTheEndMenuStandsClear) {
    PlayerRun run("0.3 click Canvas/Play\n"
                  "1.2 click Canvas/Pirate\n"
                  "2.4 click Canvas/Start\n");
    run.until(2.2);
    Scene& s = run.e().scene();
    EXPECT_TRUE(s.findPath("Canvas/Hint")->activeSelf());
    EXPECT_FALSE(s.findPath("Canvas/Move Hint")->activeSelf());
    run.until(3.0);
    EXPECT_FALSE(s.findPath("Canvas/Hint")->activeSelf());
    EXPECT_TRUE(s.findPath("Canvas/Move Hint")->activeSelf());
    GameObject* menu = s.findPath("Canvas/End Menu");
    while (!menu->activeSelf() && run.e().time().unscaledTime() < 30)
        run.e().frame();
    ASSERT_TRUE(menu->activeSelf()) << "an idle pirate is hit";
    run.until(run.e().time().unscaledTime() + 0.1);
    EXPECT_FALSE(s.findPath("Canvas/Hint")->activeSelf());
    EXPECT_FALSE(s.findPath("Canvas/Move Hint")->activeSelf());
    EXPECT_FALSE(s.findPath("Canvas/Timer Plate")->getComponent<Image>()->enabled());
    EXPECT_FALSE(s.findPath("Canvas/Timer")->getComponent<Text>()->enabled());
    EXPECT_EQ(run.e().prefs().getInt(Survival_Hints::kLearntKey), 0) << "the next game tells it again";
}
} // namespace
