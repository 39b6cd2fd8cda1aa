// The copters duel on the real content, played through an input script as two players would:
// the play menu's difficulty panel, the loading bar, both fire buttons held at the same moment
// (two fingers, then two keys), the sky's first mob, and the way back to the menu.
#include "copters/Shot_Action.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "support/ScriptedGame.h"

#include <gtest/gtest.h>

namespace {
struct DuelRun : ScriptedGame {
    explicit DuelRun(const std::string& script) { start(script); }
    /// The frames in which a shot was made.
    std::vector<int> shotFrames() const {
        std::vector<int> out;
        for (auto& j : trace)
            if (j["ev"] == "create" && j["name"] == "Copter_Shot") out.push_back(j["frame"].get<int>());
        return out;
    }
    bool held(const char* button) { return s().findPath(button)->getComponent<Shot_Action>()->buttonTouched; }
    Quat cannon(const char* who) {
        std::string p = std::string("GamePanel/") + who + "/" + who + "_Copter/" + who + "_Cannon";
        return s().findPath(p)->rotation();
    }
};

constexpr const char* kFireRuvo = "Canvas/GUI/Fire Ruvo";
constexpr const char* kFireTasi = "Canvas/GUI/Fire Tasi";

TEST(DuelFlow, BothPlayersAimAndFireAtOnceWithFingersAndWithKeys) {
    // Times are seconds of game time. Paths containing a space are quoted within the script line.
    DuelRun run("0.3 click Canvas/Play\n"
                "1.2 click Canvas/Copters\n"
                "1.5 click Canvas/Difficulty/Board/Hard\n"
                "3.0 press \"Canvas/GUI/Fire Ruvo\"\n"
                "3.0 press \"Canvas/GUI/Fire Tasi\"\n"
                "3.4 release \"Canvas/GUI/Fire Ruvo\"\n"
                "3.4 release \"Canvas/GUI/Fire Tasi\"\n"
                "5.0 key a down\n"
                "5.0 key l down\n"
                "5.3 key a up\n"
                "5.3 key l up\n"
                "6.0 click Canvas/GUI/Back\n");
    run.until(1.45);
    ASSERT_EQ(run.e().scenes().activeSceneName(), "Play_Menu");
    EXPECT_TRUE(run.s().findPath("Canvas/Difficulty")->activeSelf())
        << "the duel button opens the difficulty panel";
    run.until(1.6);
    EXPECT_TRUE(run.s().findPath("Canvas/Loading")->activeSelf()) << "the duel loads behind the loading bar";
    EXPECT_EQ(run.e().prefs().getFloat("cannonRotation"), 80);
    run.until(2.9);
    ASSERT_EQ(run.e().scenes().activeSceneName(), "Cannon_Copters");
    EXPECT_EQ(run.s().findPath("Canvas/Points Panel/Ruvo Wins")->getComponent<Text>()->text, "0");

    // 0.35 s into a hold that lasts from 3.0 to 3.4, so the release has not been played yet.
    run.until(3.35); // two fingers hold both buttons: both cannons swing
    EXPECT_TRUE(run.held(kFireRuvo));
    EXPECT_TRUE(run.held(kFireTasi));
    EXPECT_GT(Quat::angle(run.cannon("Ruvo"), Quat::identity()), 20.0f);
    EXPECT_GT(Quat::angle(run.cannon("Tasi"), Quat::identity()), 20.0f);
    EXPECT_TRUE(run.shotFrames().empty()) << "nothing fires while held";
    run.until(3.45);
    std::vector<int> shots = run.shotFrames();
    // Has to be an ASSERT: with fewer than two shots the indexing below would read past the end.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0], shots[1]) << "both fire in the same frame";

    run.until(5.2); // two keys, the same
    EXPECT_TRUE(run.held(kFireRuvo));
    EXPECT_TRUE(run.held(kFireTasi));
    run.until(5.35);
    shots = run.shotFrames();
    // The list covers the whole run: two shots from the fingers plus two from the keys, so the new
    // pair sits at 2 and 3.
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_EQ(shots[2], shots[3]);

    run.until(7.5);
    EXPECT_EQ(run.e().scenes().activeSceneName(), "Play_Menu");
    EXPECT_EQ(run.e().log().errorCount(), 0);
}

TEST(DuelFlow, OnTheEasyLevelTheCannonsStayAndMobsCrossTheSky) {
    DuelRun run("0.3 click Canvas/Play\n"
                "1.2 click Canvas/Copters\n"
                "1.5 click Canvas/Difficulty/Board/Easy\n"
                "3.0 key a down\n"
                "4.0 key a up\n");
    run.until(2.9);
    ASSERT_EQ(run.e().scenes().activeSceneName(), "Cannon_Copters");
    double started = 0;
    // The duel begins only after the loading bar, so the mob times are measured from its scene
    // event and not from the script. The last matching event wins.
    for (auto& j : run.trace)
        if (j["ev"] == "scene" && j["name"] == "Cannon_Copters") started = j["t"].get<double>();
    run.until(3.9);
    EXPECT_TRUE(run.held(kFireRuvo));
    // Held for 0.9 s here without turning, while the Hard level expects over 20 degrees after 0.35
    // s.
    EXPECT_EQ(run.cannon("Ruvo"), Quat::identity()) << "still cannons";
    run.until(4.1);
    // Key a was released at 4.0 and key l is never pressed, hence a single shot.
    EXPECT_EQ(run.shotFrames().size(), 1u);

    // The first mob sets off 3 seconds into the duel, crosses the sky and is gone by the next.
    GameObject* panel = run.s().findPath("GamePanel");
    // Counts direct children whose name starts with the prefix; rfind from position 0 cannot match
    // further in. The panel pointer stays usable because the scene is not changed again in this
    // test.
    auto mobs = [&] {
        int n = 0;
        for (size_t i = 0; i < panel->childCount(); ++i)
            n += panel->child(i)->name().rfind("Mob_", 0) == 0;
        return n;
    };
    // The level is clicked at 1.5, so this moment is 4.4 at the earliest and still ahead of the
    // 4.1 already reached.
    run.until(started + 2.9);
    EXPECT_EQ(mobs(), 0);
    run.until(started + 3.1);
    EXPECT_EQ(mobs(), 1);
    run.until(started + 14.9);
    EXPECT_EQ(mobs(), 0) << "its flight removed it";
    EXPECT_EQ(run.e().log().errorCount(), 0);
}

TEST(DuelFlow, ResetWinsClearsTheTalliesAndClosingThePanelKeepsTheMenu) {
    DuelRun run("0.3 click Canvas/Play\n"
                "1.2 click Canvas/Copters\n"
                "1.5 click \"Canvas/Difficulty/Board/Reset Wins\"\n"
                "1.8 click Canvas/Difficulty/Board/Close\n"
                "2.2 click Canvas/Pirate\n");
    // Set before the first frame and not zero, so that the zeros read at 1.7 show a change made by
    // the reset click.
    run.e().prefs().setInt("RuvoScore", 3);
    run.e().prefs().setInt("TasiScore", 5);
    run.until(1.7);
    EXPECT_EQ(run.e().prefs().getInt("RuvoScore"), 0);
    EXPECT_EQ(run.e().prefs().getInt("TasiScore"), 0);
    EXPECT_TRUE(run.s().findPath("Canvas/Difficulty/Board/Wins Cleared")->activeSelf());
    run.until(2.0);
    EXPECT_FALSE(run.s().findPath("Canvas/Difficulty")->activeSelf());
    // The click at 2.2 reaches a menu button after the panel closed at 1.8, which shows that the
    // panel no longer holds the input.
    run.until(3.5);
    EXPECT_EQ(run.e().scenes().activeSceneName(), "Pirate_Survival") << "the menu works on";
    EXPECT_EQ(run.e().log().errorCount(), 0);
}
} // namespace
