// The pirate game's pause on the real content: the pause button (tapped, or pressed by Escape
// or a lost focus) shows the end menu's score table in its paused form and stops everything;
// Continue brings the game back with one resume cue per resume.
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "scores/EndGame_Menu.h"
#include "scores/LeaderBoard.h"
#include "support/ScriptedGame.h"

#include <gtest/gtest.h>

namespace {
const std::string kEnd = "Canvas/End Menu/";
const std::string kContinue = kEnd + "Paused/Continue";

struct PiratePause : testing::Test, ScriptedGame {
    void start(const std::string& script) {
        ASSERT_TRUE(ScriptedGame::start(script, "Pirate_Survival"));
        // Seven results on the table: the pause shows the best six.
        for (int i = 0; i < 7; ++i)
            LeaderBoard::Record(e().prefs(), std::string(3, char('A' + i)), 70 - i * 10, "1");
    }
    void TearDown() override { game.reset(); }
    bool shown(const std::string& path) {
        GameObject* g = find(path);
        return g && g->activeInHierarchy();
    }
    std::string text(const std::string& path) { return find(path)->getComponent<Text>()->text; }
    bool paused() { return e().time().timeScale() == 0 && e().audio().paused(); }
};

TEST_F(PiratePause, ThePauseShowsTheBestSixHoldsTheGameAndContinueResumesIt) {
    // Paused 0.7 game seconds in: the spawner's first volley (2 s in) would long have come.
    start("0.3 click Canvas/Start\n"
          "1 click Canvas/HUD/Pause\n"
          "16 click \"Canvas/End Menu/Paused/Continue\"\n"
          "16.3 key escape down\n16.35 key escape up\n"
          "16.6 key escape down\n16.65 key escape up\n" // the key that paused resumes
          "17 tap 300 500\n");
    until(1.0);
    ASSERT_FALSE(paused());
    until(1.2);
    ASSERT_TRUE(paused()) << "the pause button";
    EXPECT_TRUE(shown(kEnd + "High Scores"));
    EXPECT_FALSE(shown(kEnd + "Initials"));
    EXPECT_TRUE(shown(kContinue));
    EXPECT_FALSE(shown(kEnd + "Play Again"));
    EXPECT_FALSE(shown("Click_Detector")) << "taps on the water do not steer";
    EXPECT_TRUE(shown(kEnd + "Paused/Time Caption"));
    EXPECT_FALSE(shown(kEnd + "Time Caption")) << "not \"You survived\" while the game goes on";
    EXPECT_FALSE(shown(kEnd + "High Scores/More")) << "the sixth row follows on from the fifth";
    const char* rows[] = {"Row 1", "Row 2", "Row 3", "Row 4", "Row 5", "Last Row"};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(text(kEnd + "High Scores/" + rows[r] + "/Name"), std::string(3, char('A' + r)));
        EXPECT_EQ(text(kEnd + "High Scores/" + rows[r] + "/Points"), std::to_string(70 - r * 10));
        EXPECT_FALSE(shown(kEnd + "High Scores/" + rows[r] + "/New")) << "nothing is marked";
    }
    auto y = [&](const char* row) { return find(kEnd + "High Scores/" + row)->localPosition().y; };
    EXPECT_FLOAT_EQ(y("Row 5") - y("Last Row"), y("Row 4") - y("Row 5")) << "the sixth right under the fifth";
    EXPECT_EQ(text(kEnd + "High Scores/Last Row/Rank"), "6");

    std::string timer = text("Canvas/Timer");
    Vec3 pirate = find("Pirate")->position();
    float outer = find("Pirate/Outer")->getComponent<Animator>()->stateTime();
    double gameTime = e().time().time();
    size_t seen = trace.size();
    until(15.5);
    EXPECT_TRUE(paused());
    EXPECT_DOUBLE_EQ(e().time().time(), gameTime);
    EXPECT_EQ(text("Canvas/Timer"), timer);
    EXPECT_EQ(find("Pirate")->position(), pirate) << "nothing moves";
    EXPECT_EQ(find("Pirate/Outer")->getComponent<Animator>()->stateTime(), outer);
    int createdWhilePaused = 0;
    for (size_t i = seen; i < trace.size(); ++i)
        createdWhilePaused += trace[i]["ev"] == "create";
    EXPECT_EQ(createdWhilePaused, 0) << "the hazard schedule waits";

    until(16.2);
    EXPECT_FALSE(paused());
    EXPECT_FALSE(shown("Canvas/End Menu"));
    EXPECT_FALSE(find(kEnd + "High Scores")->activeSelf());
    EXPECT_TRUE(find(kEnd + "Initials")->activeSelf()) << "ready for the end of the game";
    EXPECT_TRUE(shown("Click_Detector"));
    EXPECT_EQ(created("ResumeCue"), 1);
    EXPECT_NE(find("Pirate/Outer")->getComponent<Animator>()->stateTime(), outer);

    until(16.5);
    EXPECT_TRUE(paused()) << "Escape pressed the pause button";
    EXPECT_TRUE(shown(kContinue));
    EXPECT_FALSE(shown("Click_Detector"));
    until(16.9);
    EXPECT_FALSE(paused()) << "Escape pressed Continue, not the pause button under the menu";
    EXPECT_TRUE(shown("Click_Detector"));
    EXPECT_EQ(created("ResumeCue"), 2) << "one copy per resume";
    Vec3 before = find("Pirate")->position();
    until(17.5); // before the first mine (2 game seconds in) comes up
    ASSERT_NE(find("Pirate"), nullptr);
    EXPECT_GT(Vec3::distance(find("Pirate")->position(), before), 5.0f) << "taps steer again";
    EXPECT_NE(text("Canvas/Timer"), timer) << "the timer counts again";
}

TEST_F(PiratePause, AGameThatHasEndedHasNothingToPauseAndItsMenuShowsNoTraceOfAnEarlierPause) {
    start("0.3 click Canvas/Start\n"
          "1.6 key escape down\n1.65 key escape up\n"
          "2.5 click \"Canvas/End Menu/Paused/Continue\"\n");
    until(2.0);
    ASSERT_TRUE(paused());
    std::string atPause = text(kEnd + "Time");
    EXPECT_EQ(atPause, text("Canvas/Timer"));
    auto died = [&] {
        for (auto& j : trace)
            if (j["ev"] == "anim" && j["state"] == "Vuzivirir_Death") return true;
        return false;
    };
    for (int i = 0; i < 60 * 90 && !died(); ++i)
        e().frame(); // sitting still: the ships find the pirate
    ASSERT_TRUE(died());
    // Escape in the death flight: no pause, and not a sound.
    size_t seen = trace.size();
    e().input().key("escape", true);
    e().frame();
    e().input().key("escape", false);
    e().frame();
    EXPECT_FALSE(paused());
    for (size_t i = seen; i < trace.size(); ++i)
        EXPECT_NE(trace[i]["ev"], "sound") << trace[i].dump();
    for (int i = 0; i < 60 * 10 && !shown(kEnd + "Initials"); ++i)
        e().frame();
    ASSERT_TRUE(shown(kEnd + "Initials"));
    EXPECT_FALSE(shown(kEnd + "Paused")) << "neither the paused banner nor Continue";
    EXPECT_TRUE(shown(kEnd + "Time Caption"));
    std::string final = text("Canvas/Timer");
    ASSERT_NE(final, atPause);
    EXPECT_EQ(text(kEnd + "Time"), final) << "the time of the death, not of the pause";
    e().input().action("pause", true); // what a lost focus does
    e().frame();
    e().input().action("pause", false);
    e().frame();
    EXPECT_FALSE(paused());
    EXPECT_TRUE(shown(kEnd + "Initials")) << "the initials stay to be entered";
    EXPECT_FALSE(shown(kContinue));

    find("Canvas/End Menu")->getComponent<EndGame_Menu>()->showButtons();
    EXPECT_EQ(e().prefs().getString("NewScore"), final) << "the result recorded";
}
} // namespace
