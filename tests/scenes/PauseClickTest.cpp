// The pause button's own click on the real content, in both modes: it is heard as the game
// pauses (it plays on through the listener pause), not held until the game resumes.
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "support/ScriptedGame.h"

#include <gtest/gtest.h>

namespace {
struct PauseClick : testing::Test, ScriptedGame {};

TEST_F(PauseClick, ThePauseButtonsClickIsHeardAtThePauseNotAtTheResume) {
    struct Case {
        const char* scene;
        const char* button;
        const char* script;
    };
    const Case cases[] = {
        {"Pirate_Survival", "Canvas/HUD/Pause",
         "0.3 click Canvas/Start\n1 click Canvas/HUD/Pause\n3 click \"Canvas/End Menu/Paused/Continue\"\n"},
        {"Cannon_Copters", "Canvas/GUI/Pause",
         "1 click Canvas/GUI/Pause\n3 click Canvas/PauseMenu/Panel/Resume\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.scene);
        trace.clear();
        ASSERT_TRUE(start(k.script, k.scene));
        AudioSource* click = find(k.button)->getComponent<AudioSource>();
        ASSERT_NE(click, nullptr);
        until(1.03);
        ASSERT_TRUE(e().audio().paused());
        EXPECT_TRUE(click->isPlaying());
        EXPECT_GT(click->time(), 0.0) << "it goes on while the game is paused";
        until(2.5);
        EXPECT_TRUE(e().audio().paused());
        EXPECT_FALSE(click->isPlaying()) << "and is over before the resume";
        until(3.5);
        EXPECT_FALSE(e().audio().paused());
        EXPECT_FALSE(click->isPlaying()) << "nothing of it is left for the resume";
        int clicks = 0;
        for (auto& j : trace)
            clicks += j["ev"] == "sound" && j["path"] == k.button;
        EXPECT_EQ(clicks, 1);
    }
}
} // namespace
