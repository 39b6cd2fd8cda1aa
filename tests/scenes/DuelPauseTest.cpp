// The duel's pause on the real content: the pause screens readied as the duel starts, Escape
// pressing the pause button, everything held while paused, and the match going on after resume.
#include "copters/Instance_Mobs.h"
#include "copters/Load_Slow_Things.h"
#include "copters/Player.h"
#include "copters/Shot_Action.h"
#include "copters/Win_Screen_Script.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/Text.h"
#include "support/ScriptedGame.h"

#include <gtest/gtest.h>

namespace {
struct DuelPause : testing::Test, ScriptedGame {
    void start(const std::string& script) { ASSERT_TRUE(ScriptedGame::start(script, "Cannon_Copters")); }
    GameObject* find(const char* path) { return s().findPath(path); }
    float menuHeight() { return find("Canvas/PauseMenu")->localPosition().y; }
    bool paused() { return e().time().timeScale() == 0 && e().audio().paused(); }
};

TEST_F(DuelPause, ThePauseScreensAreReadiedForTwoSecondsWithoutEndingTheMatch) {
    start("");
    e().frame();
    GameObject* panel = find("Canvas/Win Screen");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(panel->getComponent<Win_Screen_Script>()->enabled());
    EXPECT_TRUE(find("Canvas/PauseMenu")->activeSelf());
    EXPECT_FLOAT_EQ(menuHeight(), 1200) << "off screen all duel long";
    until(1.9);
    EXPECT_TRUE(panel->activeSelf());
    until(2.1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(panel->getComponent<Win_Screen_Script>()->enabled());
    EXPECT_EQ(find("Slow Things")->getComponent<Load_Slow_Things>(), nullptr) << "it removed itself";
    EXPECT_TRUE(find("Canvas/PauseMenu")->activeSelf());
    EXPECT_NE(find("GamePanel/PowerUps"), nullptr);
    EXPECT_TRUE(find("GamePanel")->getComponent<Instance_Mobs>()->enabled());
}

TEST_F(DuelPause, AMatchThatEndsWhileThePauseScreensAreReadiedStillEnds) {
    start("");
    until(0.5);
    find("GamePanel/Tasi/Tasi_Copter")->getComponent<Player>()->finishGame();
    until(2.5);
    EXPECT_TRUE(find("Canvas/Win Screen")->activeSelf()) << "the readying leaves the win screen up";
    EXPECT_EQ(find("GamePanel/PowerUps"), nullptr) << "its end-of-match step ran";
    EXPECT_FALSE(find("GamePanel")->getComponent<Instance_Mobs>()->enabled());
    EXPECT_EQ(find("Slow Things")->getComponent<Load_Slow_Things>(), nullptr);
}

TEST_F(DuelPause, WhilePausedNothingRunsAndResumeGoesOnWhereItStopped) {
    // Paused in the first second: the readying's two seconds, the first mob (3 s after the
    // start), the rotors and the copters all wait.
    start("1 key escape down\n1.05 key escape up\n"
          "4 click Canvas/GUI/Pause\n" // pausing twice repeats the same settings
          "16 click Canvas/PauseMenu/Panel/Resume\n");
    until(1.0);
    EXPECT_FALSE(paused());
    until(1.2);
    ASSERT_TRUE(paused()) << "Escape pressed the pause button";
    double gameTime = e().time().time();
    EXPECT_FLOAT_EQ(menuHeight(), 135);
    EXPECT_TRUE(find("Canvas/Pause Shade")->activeSelf()) << "the shade takes presses meant for the duel";
    EXPECT_TRUE(find("Canvas/Win Screen")->activeSelf()) << "the win screen is the backdrop";
    EXPECT_FALSE(find("Canvas/Win Screen")->getComponent<Win_Screen_Script>()->enabled());
    Vec3 copter = find("GamePanel/Ruvo")->position();
    float rotor = find("GamePanel/Ruvo/Rotor")->getComponent<Animator>()->stateTime();
    size_t sky = find("GamePanel")->childCount();
    until(15.5);
    EXPECT_TRUE(paused());
    EXPECT_DOUBLE_EQ(e().time().time(), gameTime) << "no game time passes while paused";
    EXPECT_EQ(find("GamePanel/Ruvo")->position(), copter) << "nothing moves";
    EXPECT_EQ(find("GamePanel/Ruvo/Rotor")->getComponent<Animator>()->stateTime(), rotor);
    EXPECT_EQ(find("GamePanel")->childCount(), sky) << "no mob sets off while paused";
    EXPECT_NE(find("Slow Things")->getComponent<Load_Slow_Things>(), nullptr) << "its wait is held";
    EXPECT_FLOAT_EQ(menuHeight(), 135);

    until(16.2);
    EXPECT_FALSE(paused());
    EXPECT_FLOAT_EQ(menuHeight(), 1200);
    EXPECT_TRUE(find("Canvas/PauseMenu")->activeSelf());
    EXPECT_FALSE(find("Canvas/Pause Shade")->activeSelf());
    EXPECT_FALSE(find("Canvas/Win Screen")->activeSelf());
    EXPECT_TRUE(find("Canvas/Win Screen")->getComponent<Win_Screen_Script>()->enabled());
    EXPECT_NE(find("GamePanel/Ruvo/Rotor")->getComponent<Animator>()->stateTime(), rotor);
    until(17.05);
    EXPECT_EQ(find("Slow Things")->getComponent<Load_Slow_Things>(), nullptr)
        << "the readying ends two game seconds after the start, pause not counted";
    until(19.2);
    EXPECT_GT(find("GamePanel")->childCount(), sky) << "the first mob sets off 3 game seconds in";
    EXPECT_NE(find("GamePanel/PowerUps"), nullptr) << "the match was not ended by its backdrop";
    EXPECT_TRUE(find("GamePanel")->getComponent<Instance_Mobs>()->enabled());
}
TEST_F(DuelPause, NoFireKeyHeldOrPressedUnderThePauseFiresAndEscapeResumes) {
    start("2.5 key a down\n"                        // Ruvo aims ...
          "3 key escape down\n3.05 key escape up\n" // ... when Escape pauses
          "3.5 key a up\n"                          // let go under the pause
          "4 key l down\n4.2 key l up\n"            // a whole press under it
          "5 key \"right shift\" down\n"            // held on through the resume
          "6 key escape down\n6.05 key escape up\n" // the key that paused resumes
          "7 key \"right shift\" up\n"
          "8 key a down\n8.1 key a up\n"); // a new press fires
    auto shots = [&] { return created("Copter_Shot"); };
    auto aiming = [&](const char* hero) {
        return find((std::string("Canvas/GUI/Fire ") + hero).c_str())
            ->getComponent<Shot_Action>()
            ->buttonTouched;
    };
    until(2.9);
    EXPECT_TRUE(aiming("Ruvo"));
    until(3.2);
    ASSERT_TRUE(paused());
    EXPECT_FALSE(aiming("Ruvo")) << "the pause lets go of the aim without a shot";
    until(5.5);
    EXPECT_TRUE(paused()) << "Escape pressed Resume only once the key came down again";
    EXPECT_FALSE(aiming("Tasi"));
    until(6.2);
    EXPECT_FALSE(paused());
    EXPECT_FLOAT_EQ(menuHeight(), 1200);
    until(7.9);
    EXPECT_EQ(shots(), 0) << "nothing pressed or let go under the pause fires at the resume";
    EXPECT_FALSE(aiming("Tasi")) << "a key held through the resume does not aim";
    until(9);
    EXPECT_EQ(shots(), 1);
}
TEST_F(DuelPause, ALostFocusOnlyPausesWhileEscapeAndAPadsStartToggle) {
    start("");
    until(2.5);
    auto lostFocus = [&] { // what the window does when it goes to the background
        e().input().action("pause", true);
        e().frame();
        e().input().action("pause", false);
        e().runFrames(2);
    };
    auto padStart = [&] {
        e().input().action("pause", true);
        e().input().action("resume", true);
        e().frame();
        e().input().action("pause", false);
        e().input().action("resume", false);
        e().runFrames(2);
    };
    lostFocus();
    ASSERT_TRUE(paused());
    lostFocus();
    EXPECT_TRUE(paused()) << "a paused game that loses the focus stays paused";
    padStart();
    EXPECT_FALSE(paused()) << "Start resumes";
    padStart();
    EXPECT_TRUE(paused()) << "and pauses";
}
// A screen turned upright holds the whole game under the turn-sideways screen; turned back, the
// duel is paused, so the players pick it up when they are ready. A menu simply goes on.
TEST_F(DuelPause, TurnedUprightTheDuelIsHeldAndComesBackPaused) {
    start("3 key a down\n3.1 key a up\n"); // Ruvo fires while the screen is upright
    until(2.5);
    e().screen().setWindowSize(720, 1560);
    e().runFrames(2); // the turn's two frames: "pause" is pressed and let go
    EXPECT_TRUE(paused()) << "under the request the duel is paused, not only held";
    double gameTime = e().time().time();
    Vec3 copter = find("GamePanel/Ruvo")->position();
    until(4);
    EXPECT_TRUE(e().heldUpright());
    EXPECT_DOUBLE_EQ(e().time().time(), gameTime) << "no game time passes";
    EXPECT_EQ(find("GamePanel/Ruvo")->position(), copter);
    EXPECT_TRUE(e().audio().paused()) << "its sound is held";
    EXPECT_EQ(created("Copter_Shot"), 0) << "nothing the player does reaches it";
    e().screen().setWindowSize(1560, 720);
    until(4.2);
    EXPECT_FALSE(e().heldUpright());
    EXPECT_TRUE(paused()) << "back in landscape, paused";
    EXPECT_FLOAT_EQ(menuHeight(), 135);
    EXPECT_EQ(created("Copter_Shot"), 0);
}
// "hold A" and "hold L" show where the keys are used, never on a touch screen, and go while the
// game is paused.
TEST_F(DuelPause, TheKeyHintsShowOnlyWithAKeyboardAndNotUnderThePause) {
    start("3 key escape down\n3.05 key escape up\n5 click Canvas/PauseMenu/Panel/Resume\n");
    auto shown = [&] {
        bool a = find("Canvas/GUI/Fire Ruvo/Keys")->getComponent<Text>()->enabled();
        bool l = find("Canvas/GUI/Fire Tasi/Keys")->getComponent<Text>()->enabled();
        EXPECT_EQ(a, l);
        return a;
    };
    until(2.5);
    EXPECT_TRUE(shown()) << "a run without a touch screen: keys";
    until(3.5);
    ASSERT_TRUE(paused());
    EXPECT_FALSE(shown()) << "not under the pause's shade";
    until(5.5);
    ASSERT_FALSE(paused());
    EXPECT_TRUE(shown());
    e().input().setTouchInUse(true); // what the window says once a finger touches the screen
    e().runFrames(1);
    EXPECT_FALSE(shown()) << "a touch screen has no keys to hold";
}
} // namespace
