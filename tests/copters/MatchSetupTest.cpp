// Starting a match and keeping the tally: the difficulty panel's stored values and their order,
// the match keys, closing the panel, clearing the tallies, the points panel's tie correction and
// the win screen's clean-up of the sky.
#include "DuelFixture.h"

#include "copters/Instance_Mobs.h"
#include "copters/Points_Panel_Anim.h"
#include "copters/Score.h"
#include "copters/SetDifficult.h"
#include "copters/ShowCoptersDifficult.h"
#include "copters/Win_Script.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"

namespace {
// The difficulty panel, the cleared-wins note and the loading screen start inactive, so their
// components run only once something switches them on. The note clears the tallies just by being
// activated.
const char* kMenu = R"({ "objects": [
  { "name": "Loader", "components": [ { "type": "LoadSceneScript", "loadingScreen": "Canvas/Loading" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Copters", "components": [ { "type": "ShowCoptersDifficult", "dPanel": "Canvas/Difficulty" } ] },
    { "name": "Difficulty", "active": false, "components": [ { "type": "SetDifficult", "loadSceneM": "Loader" } ],
      "children": [ { "name": "Wins Cleared", "active": false, "components": [ { "type": "Delete_Copters_Score" } ] } ] },
    { "name": "Loading", "active": false, "children": [
      { "name": "Background" }, { "name": "Frame" },
      { "name": "Bar", "components": [ { "type": "RectTransform" }, { "type": "Image", "imageType": "filled" } ] } ] } ] }
] })";

struct MatchSetup : DuelSky {
    void SetUp() override {
        // The base must go first: the files below are written into the scene folder it prepares.
        DuelSky::SetUp();
        std::ofstream(dir / "scenes" / "Menu.json") << kMenu;
        // One empty object is enough, since the tests only look at whether a scene of this name
        // becomes active.
        std::ofstream(dir / "scenes" / "Cannon_Copters.json") << R"({ "objects": [ { "name": "Sky" } ] })";
    }
    void loadMenu() {
        // An `ASSERT` in a helper leaves the helper alone, so after a failed load the calling test
        // still goes on.
        ASSERT_TRUE(e->scenes().loadNow("Menu"));
        frames(1);
        trace.clear();
    }
    // The preference writes seen so far, as "key=value".
    std::vector<std::string> writes() {
        std::vector<std::string> out;
        for (auto& j : trace)
            if (j["ev"] == "pref") {
                const auto& v = j["value"];
                // "%g" keeps six significant digits, which hides the tail of a float widened to
                // double: 0.2f comes out as "0.2" and 80 as "80".
                char buf[64];
                if (v.is_number_float())
                    std::snprintf(buf, sizeof buf, "%g", v.get<double>());
                else
                    std::snprintf(buf, sizeof buf, "%s", v.dump().c_str());
                out.push_back(j["key"].get<std::string>() + "=" + buf);
            }
        return out;
    }
    // These writes are traced like the game's own, so a test that reads `writes()` afterwards has
    // to clear the trace first.
    void tallies(int ruvo, int tasi, int tie) {
        prefs().setInt("RuvoScore", ruvo);
        prefs().setInt("TasiScore", tasi);
        prefs().setInt("isTie", tie);
    }
    std::string shown() {
        return comp<Text>("Canvas/Points/Ruvo").text + ":" + comp<Text>("Canvas/Points/Tasi").text;
    }
    std::string stored() {
        return std::to_string(prefs().getInt("RuvoScore")) + ":" +
               std::to_string(prefs().getInt("TasiScore"));
    }
};

// The panel must write the level's three values, then the three match keys, and then load the
// duel, leaving the tallies alone.
TEST_F(MatchSetup, EachLevelStoresItsValuesInOrderClearsTheMatchKeysAndLoadsTheDuel) {
    struct Case {
        const char* op;
        std::vector<std::string> writes;
    };
    for (const Case& c :
         {Case{"setDifficultEasy", {"cannonRotation=0", "bulletDamage=0.2", "missileDamage=0.45"}},
          Case{"setDifficultHard", {"cannonRotation=80", "bulletDamage=0.1", "missileDamage=0.4"}}}) {
        loadMenu();
        // `isTie` at 2 and `oneTimeRuvo` at 1 act as leftovers of an earlier match, so the
        // clearing has something to clear.
        tallies(4, 2, 2);
        prefs().setInt("oneTimeRuvo", 1);
        trace.clear();
        comp<ShowCoptersDifficult>("Canvas/Copters").showDifficultyPanel();
        EXPECT_TRUE(at("Canvas/Difficulty").activeSelf());
        // Calls the operation by object path and name, with an empty argument, rather than through
        // the component's type.
        ASSERT_TRUE(s().callOperation("Canvas/Difficulty", c.op, ""));
        std::vector<std::string> want = c.writes;
        for (const char* k : {"oneTimeRuvo=0", "oneTimeTasi=0", "isTie=0"})
            want.push_back(k);
        EXPECT_EQ(writes(), want) << c.op;
        EXPECT_TRUE(at("Canvas/Loading").activeSelf()) << "behind the loading screen";
        // The scene change is not immediate: the loading screen is up at once, and the duel is
        // active within the second.
        e->runSeconds(1);
        EXPECT_EQ(e->scenes().activeSceneName(), "Cannon_Copters") << c.op;
        // Still 4:2 although `isTie` was 2: starting a match takes no credits back.
        EXPECT_EQ(stored(), "4:2") << "the tallies are kept";
    }
}

TEST_F(MatchSetup, ClosingThePanelStoresNothing) {
    loadMenu();
    comp<ShowCoptersDifficult>("Canvas/Copters").showDifficultyPanel();
    frames(1);
    comp<SetDifficult>("Canvas/Difficulty").closePanel();
    frames(2);
    EXPECT_FALSE(at("Canvas/Difficulty").activeSelf());
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(e->scenes().activeSceneName(), "Menu");
}

TEST_F(MatchSetup, ClearingTheTalliesSetsTasiThenRuvoToNought) {
    loadMenu();
    tallies(3, 5, 0);
    trace.clear();
    // The note is a child of the panel and runs only if its parent is active as well, so both are
    // switched on.
    at("Canvas/Difficulty").setActive(true);
    at("Canvas/Difficulty/Wins Cleared").setActive(true);
    frames(1);
    EXPECT_EQ(writes(), (std::vector<std::string>{"TasiScore=0", "RuvoScore=0"}));
}

// After a tie both heroes were credited ("isTie" 2): showing the tallies takes one off each, never
// going below nought; after a win nothing is taken back.
TEST_F(MatchSetup, ShowingTheTalliesTakesATiesTwoCreditsBack) {
    struct Case {
        int ruvo, tasi, tie;
        const char* after;
    };
    // Only a 2 takes credits back; 0, 1 and 3 leave the tallies alone. Each side stops at nought
    // by itself, so 0:2 becomes 0:1 and 1:0 becomes 0:0.
    for (Case c : {Case{3, 2, 2, "2:1"}, Case{0, 2, 2, "0:1"}, Case{1, 0, 2, "0:0"}, Case{3, 2, 1, "3:2"},
                   Case{3, 2, 0, "3:2"}, Case{3, 2, 3, "3:2"}}) {
        tallies(c.ruvo, c.tasi, c.tie);
        comp<Score>("Canvas/Points").getScore();
        EXPECT_EQ(shown(), c.after) << c.ruvo << ":" << c.tasi << " tie " << c.tie;
        // The corrected tally is stored as well as shown; otherwise the next display would start
        // from the uncorrected one.
        EXPECT_EQ(stored(), c.after);
    }
}

// The panel shows the tallies at the start of the match and again with the win screen. The
// correction belongs to the second time, and to that time alone.
TEST_F(MatchSetup, ATieIsCorrectedOnceWhenTheWinScreenComes) {
    tallies(2, 1, 0);
    ASSERT_TRUE(e->scenes().loadNow("Sky"));
    frames(1);
    EXPECT_EQ(shown(), "2:1") << "the points panel's own first frame, during the match";
    // Set after the panel's first showing, as both credits would be in a real match: 2:1 has
    // become 3:2.
    tallies(3, 2, 2); // both heroes fell in one step
    at("Canvas/Win Screen").setActive(true);
    frames(1);
    EXPECT_EQ(shown(), "2:1");
    frames(60);
    // A second correction in the following 60 frames would leave 1:0.
    EXPECT_EQ(stored(), "2:1");
}

// The clean-up goes by names: children of the panel with a hero's name in theirs stay, and the
// rest go, the power-ups' holder included.
TEST_F(MatchSetup, TheWinScreenClearsTheSkyButKeepsWhatIsNamedAfterAHero) {
    put("Witch", {0, 20, 0});
    put("BulletExplosion", {0, 25, 0});
    put("Shot", {-10, 40, 0}, "Bullet_Ruvo");
    put("Shot", {10, 40, 0}, "Missile_Tasi");
    auto& mobs = comp<Instance_Mobs>("GamePanel");
    // Switched on first, so that finding it off later shows that the win screen did it.
    mobs.setEnabled(true);
    frames(1);
    at("Canvas/Win Screen").setActive(true);
    frames(1);
    std::vector<std::string> left;
    for (size_t i = 0; i < at("GamePanel").childCount(); ++i)
        left.push_back(at("GamePanel").child(i)->name());
    // The order counts too: the heroes come first, then the two shots in the order they were
    // placed.
    EXPECT_EQ(left, (std::vector<std::string>{"Ruvo", "Tasi", "Bullet_Ruvo", "Missile_Tasi"}));
    EXPECT_EQ(s().findPath("GamePanel/PowerUps"), nullptr);
    EXPECT_FALSE(mobs.enabled());
    // Runs on for a while because a spawn already under way when the component was disabled would
    // show up only later.
    e->runSeconds(5);
    EXPECT_TRUE(inSky("Witch").empty() && inSky("Pirate").empty() && inSky("Robot").empty())
        << "no mob comes";
}

TEST_F(MatchSetup, TheWinnersPageAndThePointsPanelsAnimation) {
    at("Canvas/Win Screen").setActive(true);
    frames(1);
    // Selects the winner's page and holds the animator of the points panel back, until
    // `startAnimation` lets it run.
    comp<Win_Script>("GamePanel/Ruvo/Ruvo_Copter").showWinScreen("Ruvo");
    EXPECT_EQ(comp<Animator>("Canvas/Win Screen").stateName(), "Win_Screen_Ruvo");
    EXPECT_FALSE(comp<Animator>("Canvas/Points").enabled());
    comp<Points_Panel_Anim>("Canvas/Win Screen").startAnimation();
    EXPECT_TRUE(comp<Animator>("Canvas/Points").enabled());
}
} // namespace
