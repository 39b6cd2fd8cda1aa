// The pirate scene's hints: how to play before the start, "keep moving" while a game runs until
// a game has lasted long enough once (kept in the preference store), and nothing of the playing
// screen left showing behind the end menu.
#include "app/Game.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "pirate/Survival_Hints.h"
#include "pirate/Timer.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
const char* kScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
  { "name": "Hints", "components": [ { "type": "Survival_Hints", "timer": "Canvas/Timer",
      "startHint": "Canvas/Start Hint", "moveHint": "Canvas/Move Hint", "endMenu": "Canvas/End Menu",
      "hud": ["Canvas/Plate", "Canvas/Timer"] } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Plate", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
    { "name": "Timer", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "0000" },
                                       { "type": "Timer", "enabled": false } ] },
    { "name": "Start Hint", "components": [ { "type": "RectTransform" } ] },
    { "name": "Move Hint", "active": false, "components": [ { "type": "RectTransform" } ] },
    { "name": "End Menu", "active": false, "components": [ { "type": "RectTransform" } ] } ] }
] })";

struct Hints : GameScene {
    void SetUp() override { writeScene("Hints", kScene); }
    void load(int learnt) {
        startEngine();
        if (learnt) e->prefs().setInt(Survival_Hints::kLearntKey, learnt);
        openScene("Hints");
    }
    bool shown(const char* path) { return e->scene().findPath(path)->activeSelf(); }
    Timer& timer() { return *e->scene().findPath("Canvas/Timer")->getComponent<Timer>(); }
    bool hudDrawn() {
        return e->scene().findPath("Canvas/Plate")->getComponent<Image>()->enabled() &&
               e->scene().findPath("Canvas/Timer")->getComponent<Text>()->enabled();
    }
    void endGame() {
        timer().setEnabled(false);
        e->scene().findPath("Canvas/End Menu")->setActive(true);
        e->runFrames(1);
    }
};

TEST_F(Hints, AFirstGameSaysKeepMovingUntilItHasLastedFifteenSeconds) {
    load(0);
    EXPECT_TRUE(shown("Canvas/Start Hint"));
    EXPECT_FALSE(shown("Canvas/Move Hint"));
    timer().setEnabled(true);
    e->runFrames(1);
    EXPECT_FALSE(shown("Canvas/Start Hint")) << "the game has started";
    EXPECT_TRUE(shown("Canvas/Move Hint"));
    e->runFrames(14 * 60);
    EXPECT_TRUE(shown("Canvas/Move Hint"));
    EXPECT_EQ(e->prefs().getInt(Survival_Hints::kLearntKey), 0);
    e->runFrames(62);
    EXPECT_FALSE(shown("Canvas/Move Hint")) << "learnt after 15 seconds";
    EXPECT_EQ(e->prefs().getInt(Survival_Hints::kLearntKey), 1);
    EXPECT_TRUE(hudDrawn());
    endGame();
    EXPECT_FALSE(hudDrawn()) << "the timer's plate would stick out over the end menu's banner";
    EXPECT_FALSE(shown("Canvas/Start Hint"));
    e->scene().findPath("Canvas/End Menu")->setActive(false);
    e->runFrames(1);
    EXPECT_TRUE(hudDrawn());
}

TEST_F(Hints, AShortGameKeepsTheHintForTheNextAndALearntOneShowsNone) {
    load(0);
    timer().setEnabled(true);
    e->runFrames(3 * 60);
    endGame(); // hit after three seconds
    EXPECT_FALSE(shown("Canvas/Move Hint"));
    EXPECT_FALSE(shown("Canvas/Start Hint"));
    EXPECT_EQ(e->prefs().getInt(Survival_Hints::kLearntKey), 0) << "the next game shows it again";

    load(1);
    EXPECT_TRUE(shown("Canvas/Start Hint"));
    timer().setEnabled(true);
    e->runFrames(60);
    EXPECT_FALSE(shown("Canvas/Move Hint"));
    EXPECT_FALSE(shown("Canvas/Start Hint"));
}

TEST_F(Hints, TheEndMenuShownWhilePlayingHidesTheHintAndTheTimerUntilItCloses) {
    load(0);
    timer().setEnabled(true);
    e->runFrames(60);
    e->scene().findPath("Canvas/End Menu")->setActive(true); // the pause menu's table
    e->runFrames(1);
    EXPECT_FALSE(shown("Canvas/Move Hint"));
    EXPECT_FALSE(hudDrawn());
    e->scene().findPath("Canvas/End Menu")->setActive(false);
    e->runFrames(1);
    EXPECT_TRUE(shown("Canvas/Move Hint"));
    EXPECT_TRUE(hudDrawn());
    EXPECT_GT(timer().timer, 1.0f) << "the timer went on counting";
}
} // namespace
