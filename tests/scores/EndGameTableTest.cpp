// The initials panel and the score table on a small menu scene with a real store: the letter
// wheels, what confirming stores and records, where the new result is marked, the paused form,
// and a newest result whose stored score is not a number.
#include "app/Game.h"
#include "common/TimeStamp.h"
#include "engine/media/Animator.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scores/EndGame_HighScores.h"
#include "scores/EndGame_Menu.h"
#include "scores/LeaderBoard.h"
#include "scores/SetInitials.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
// The menu: three letter columns, a confirm step, and the table's six rows (names of the top
// three animated), six icons, three bars, the rank label and the two buttons.
std::string menuScene() {
    // Rows and icons keep their trailing commas because the bars follow them in the same children
    // array. The three reference strings close arrays of their own, so sep is empty after index 5.
    std::string rows, icons, names, points, nameRefs, pointRefs, iconRefs;
    for (int r = 0; r < 6; ++r) {
        std::string n = std::to_string(r);
        // Rows 0 to 2 alone carry an Animator. scaling() therefore stops at row 2, since a higher
        // row has no state to ask for.
        std::string anim = r < 3 ? R"(, { "type": "Animator", "controller": "names" })" : "";
        rows += R"({ "name": "N)" + n +
                R"(", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "-" })" + anim +
                R"( ] }, { "name": "P)" + n +
                R"(", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "-" } ] },)";
        // The icons start switched off, so an icon that is on after a confirm was switched on by
        // the table.
        icons += R"({ "name": "I)" + n + R"(", "active": false },)";
        std::string sep = r < 5 ? ", " : "";
        nameRefs += "\"Canvas/Menu/Table/N" + n + "\"" + sep;
        pointRefs += "\"Canvas/Menu/Table/P" + n + "\"" + sep;
        iconRefs += "\"Canvas/Menu/Table/I" + n + "\"" + sep;
    }
    std::string columns;
    // Each column turns the Letter object below itself, and the menu's firstInitial to
    // thirdInitial name the same three objects. Renaming a column or its Letter means changing
    // both sets of paths.
    for (int c = 0; c < 3; ++c) {
        std::string n = std::to_string(c);
        columns += R"({ "name": "C)" + n +
                   R"(", "components": [ { "type": "SetInitials", "alphabet": "Canvas/Menu/Alphabet",
            "initial": "Canvas/Menu/Initials/C)" +
                   n + R"(/Letter" } ],
            "children": [ { "name": "Letter", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "?" } ] } ] })" +
                   (c < 2 ? "," : "");
    }
    // Table starts inactive because the tests look at what its activation does: the rows are
    // filled and the marks set when it is switched on. The bars are all 500 by 60 with the plain
    // sprite, so a swapped sprite and a changed size both show.
    return R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Menu", "components": [ { "type": "RectTransform" }, { "type": "EndGame_Menu", "HighScores": "Canvas/Menu/Table",
          "Initials": "Canvas/Menu/Initials", "supportObject": { "template": "Chime" }, "points": "Canvas/Menu/Time",
          "firstInitial": "Canvas/Menu/Initials/C0/Letter", "secondInitial": "Canvas/Menu/Initials/C1/Letter",
          "thirdInitial": "Canvas/Menu/Initials/C2/Letter" } ],
        "children": [
          { "name": "Time", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "0042" } ] },
          { "name": "Alphabet", "components": [ { "type": "Alphabet" } ] },
          { "name": "Initials", "children": [ )" +
           columns + R"( ] },
          { "name": "Table", "active": false, "components": [ { "type": "EndGame_HighScores",
              "names": [ )" +
           nameRefs + R"( ], "points": [ )" + pointRefs + R"( ], "newIcon": [ )" + iconRefs + R"( ],
              "bars": [ "Canvas/Menu/Table/B0", "Canvas/Menu/Table/B1", "Canvas/Menu/Table/B2" ],
              "lasPosition": "Canvas/Menu/Table/Rank", "redBar": "red_bar",
              "continueButton": "Canvas/Menu/Table/Continue", "replayButton": "Canvas/Menu/Table/Replay" } ],
            "children": [ )" +
           rows + icons + R"(
              { "name": "B0", "components": [ { "type": "RectTransform", "sizeDelta": [500, 60] }, { "type": "Image", "sprite": "bar" } ] },
              { "name": "B1", "components": [ { "type": "RectTransform", "sizeDelta": [500, 60] }, { "type": "Image", "sprite": "bar" } ] },
              { "name": "B2", "components": [ { "type": "RectTransform", "sizeDelta": [500, 60] }, { "type": "Image", "sprite": "bar" } ] },
              { "name": "Rank", "components": [ { "type": "RectTransform" }, { "type": "Text", "text": "-" } ] },
              { "name": "Continue" }, { "name": "Replay", "active": false } ] } ] } ] } ] })";
}

struct EndGameTable : testing::Test {
    TempDir content;
    TempDir data;
    std::unique_ptr<Engine> e;
    std::vector<std::string> warnings, errors;

    void SetUp() override {
        content.write("scenes/Menu.json", menuScene());
        content.write("templates/Chime.json", R"({ "name": "Chime" })");
        content.write("animations/names.json",
                      R"({ "default": "Still", "states": { "Still": { "duration": 1, "loop": true },
                           "Names Scale": { "duration": 0.6, "loop": true } } })");
        content.sprite("bar");
        content.write("sprites/red_bar.svg",
                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="620" height="72"/>)");
        EngineConfig cfg;
        cfg.contentRoot = content.path();
        e = makeEngine(cfg);
        Game::registerTypes(e->registry());
        e->log().onLine = [this](Log::Level l, const std::string& t) {
            if (l == Log::Level::Warning) warnings.push_back(t);
            if (l == Log::Level::Error) errors.push_back(t);
        };
        ASSERT_TRUE(e->prefs().open(data / "prefs.sqlite3", &e->log()));
        DeviceSettings d;
        d.clockStart = LocalTime{std::chrono::local_days{std::chrono::year{2024} / 6 / 1}};
        e->device().configure(d);
    }
    void TearDown() override { EXPECT_TRUE(errors.empty()) << errors.front(); }
    void load() {
        ASSERT_TRUE(e->scenes().loadNow("Menu")) << (errors.empty() ? "" : errors[0]);
        e->runFrames(1);
    }
    // Fifty earlier results: 1000, 990, ... 510 seconds, older than anything recorded here.
    void fullTable() {
        for (int i = 0; i < 50; ++i) {
            std::string k = "leaderboard[" + std::to_string(i) + "]";
            e->prefs().setString(k + ".name", "R" + std::to_string(i));
            e->prefs().setInt(k + ".score", 1000 - 10 * i);
            e->prefs().setString(k + ".timeStamp", "600000000000000000");
        }
    }
    GameObject* at(const std::string& path) { return e->scene().findPath("Canvas/Menu/" + path); }
    std::string text(const std::string& path) { return at(path)->getComponent<Text>()->text; }
    SetInitials& column(int c) { return *at("Initials/C" + std::to_string(c))->getComponent<SetInitials>(); }
    EndGame_HighScores& table() { return *at("Table")->getComponent<EndGame_HighScores>(); }
    void confirm() {
        at("")->getComponent<EndGame_Menu>()->showButtons();
        e->runFrames(1);
    }
    void setTime(const std::string& t) { at("Time")->getComponent<Text>()->text = t; }
    std::vector<int> iconsOn() {
        std::vector<int> on;
        for (int r = 0; r < 6; ++r)
            if (at("Table/I" + std::to_string(r))->activeSelf()) on.push_back(r);
        return on;
    }
    std::vector<int> redBars() {
        std::vector<int> red;
        for (int b = 0; b < 3; ++b)
            if (at("Table/B" + std::to_string(b))->getComponent<Image>()->sprite->name() == "red_bar")
                red.push_back(b);
        return red;
    }
    std::vector<int> scaling() {
        std::vector<int> rows;
        for (int r = 0; r < 3; ++r)
            if (at("Table/N" + std::to_string(r))->getComponent<Animator>()->stateIs("Names Scale"))
                rows.push_back(r);
        return rows;
    }
};

TEST_F(EndGameTable, TheLetterWheelsTurnBothWaysAndStartAtA) {
    load();
    struct Case {
        int downs, ups;
        const char* shows;
    };
    // The 26 letters form a ring: 25 steps down from A reach Z and the 26th is back at A, while
    // one step up from A gives Z. In the last case three down reach D and one up returns to C. The
    // case without any step comes first, so it reads the letter that loading left.
    for (Case c : {Case{0, 0, "A"}, Case{1, 0, "B"}, Case{26, 0, "A"}, Case{25, 0, "Z"}, Case{0, 1, "Z"},
                   Case{0, 2, "Y"}, Case{0, 26, "A"}, Case{3, 1, "C"}}) {
        SetInitials& col = column(0);
        // Puts the wheel back to the start, so the steps of one case are not added to those of the
        // one before.
        col.pos = 0;
        for (int i = 0; i < c.downs; ++i)
            col.down();
        for (int i = 0; i < c.ups; ++i)
            col.up();
        EXPECT_EQ(text("Initials/C0/Letter"), c.shows) << c.downs << " down, " << c.ups << " up";
    }
}

TEST_F(EndGameTable, ConfirmingUntouchedRecordsAAAWithTheMenusTimeAndStamp) {
    load();
    EXPECT_EQ(text("Initials/C1/Letter"), "A");
    // Taken before confirming and with no frame in between, so the menu reads the same time and
    // the stamps can be compared for equality.
    std::string now = timeStampNow(e->scene()); // the device's clock, pinned for the test
    confirm();
    PreferenceStore& p = e->prefs();
    EXPECT_EQ(p.getString("NewName"), "AAA");
    EXPECT_EQ(p.getString("NewScore"), "0042"); // the menu's text, as it stands
    EXPECT_EQ(p.getString("NewTimeStamp"), now);
    // The same result is kept in two forms: NewScore holds the text "0042", the leaderboard entry
    // the number 42.
    EXPECT_EQ(LeaderBoard::GetEntry(p, 0), LeaderBoard::ScoreEntry("AAA", 42, now));
    EXPECT_EQ(text("Table/N0"), "AAA");
    EXPECT_EQ(text("Table/P0"), "42"); // the table shows plain numbers
    EXPECT_FALSE(at("Initials")->activeSelf());
    EXPECT_TRUE(at("Table")->activeSelf());
    EXPECT_TRUE(at("Table/Replay")->activeSelf());
    EXPECT_FALSE(at("Table/Continue")->activeSelf());
    int chimes = 0;
    // A spawned object appears among the scene's roots. rfind with position 0 tests for a prefix,
    // so a suffix on the name does no harm, and each match adds 1.
    for (auto& r : e->scene().roots())
        chimes += r->name().rfind("Chime", 0) == 0;
    EXPECT_EQ(chimes, 1);
    EXPECT_EQ(iconsOn(), std::vector<int>{0});
    EXPECT_EQ(scaling(), std::vector<int>{0});
    EXPECT_EQ(text("Table/Rank"), "6"); // the last-position row shows the sixth entry
    EXPECT_EQ(text("Table/N5"), "???");
}

TEST_F(EndGameTable, TheNewResultIsMarkedWhereItRanks) {
    struct Case {
        const char* time;
        std::vector<int> icons, bars, scaling;
        const char* lastRank;
        int lastScore;
    };
    // The table holds 1000, 990 and so on in steps of 10. For "0895" the eleven entries from 1000
    // to 900 stay ahead, which gives rank 12. In the first four cases the new result lands in the
    // top five, pushing the old fifth entry, 960, down to sixth. "0100" is below the last entry,
    // 510, and drops out.
    const std::vector<Case> cases = {
        {"2000", {0}, {}, {0}, "6", 960},  // first
        {"0980", {2}, {}, {2}, "6", 960},  // equal to the third, and newer: it is the third
        {"0975", {3}, {0}, {}, "6", 960},  // fourth: the first bar
        {"0965", {4}, {1}, {}, "6", 960},  // fifth: the second bar
        {"0895", {5}, {2}, {}, "12", 895}, // twelfth: the last-position row, its bar at native size
        {"0100", {}, {}, {}, "50", 510},   // outside the table: nothing marked, the fiftieth shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // The order matters: reset forgets the table of the previous case, fullTable() overwrites
        // all fifty stored entries including the result recorded there, and load() brings back an
        // unmarked scene.
        LeaderBoard::reset();
        fullTable();
        load();
        setTime(c.time);
        confirm();
        EXPECT_EQ(iconsOn(), c.icons);
        EXPECT_EQ(redBars(), c.bars);
        EXPECT_EQ(scaling(), c.scaling);
        EXPECT_EQ(text("Table/Rank"), c.lastRank);
        EXPECT_EQ(text("Table/P5"), std::to_string(c.lastScore));
        // Only the third bar changes size, and only when it is red. In the other cases it must
        // still have the size the scene gave it.
        Vec2 lastBar = at("Table/B2")->getComponent<RectTransform>()->size();
        EXPECT_EQ(lastBar, c.bars == std::vector<int>{2} ? Vec2(620, 72) : Vec2(500, 60));
        for (int r = 0; r < 5; ++r) // the top rows show the entries of their own ranks
            EXPECT_EQ(text("Table/P" + std::to_string(r)),
                      std::to_string(LeaderBoard::GetEntry(e->prefs(), r).score));
    }
}

TEST_F(EndGameTable, ThePausedFormShowsTheTopSixAndTouchesNoMarks) {
    fullTable();
    load();
    setTime("0975");
    confirm(); // marks the fourth row
    // The table chooses its form when it is activated, so the flag is set while it is off. Setting
    // it on an active table would not refill the rows.
    at("Table")->setActive(false);
    table().pausedGame = true;
    at("Table")->setActive(true);
    // Here the sixth row is simply the sixth entry, whereas the end form may show a much lower
    // rank in it.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(text("Table/N" + std::to_string(r)), LeaderBoard::GetEntry(e->prefs(), r).name);
        EXPECT_EQ(text("Table/P" + std::to_string(r)),
                  std::to_string(LeaderBoard::GetEntry(e->prefs(), r).score));
    }
    EXPECT_EQ(text("Table/Rank"), "6"); // as the end form left it
    EXPECT_EQ(iconsOn(), std::vector<int>{3});
    EXPECT_EQ(redBars(), std::vector<int>{0});
    EXPECT_TRUE(at("Table/Continue")->activeSelf());
    EXPECT_FALSE(at("Table/Replay")->activeSelf());
    // Showing the paused form uses the flag up, so the next activation is the end form again
    // unless the flag is set anew.
    EXPECT_FALSE(table().pausedGame);
}

TEST_F(EndGameTable, ANewScoreThatIsNotANumberMarksNothingAndIsLoggedOnce) {
    for (const char* stored : {"abc", "", "12abc", "99999999999", "0x10"}) {
        SCOPED_TRACE(stored);
        warnings.clear();
        load();
        LeaderBoard::Record(e->prefs(), "ABC", 12, "638500000000000000");
        e->prefs().setString("NewName", "ABC");
        e->prefs().setString("NewScore", stored); // a store edited by hand, or left by an older build
        e->prefs().setString("NewTimeStamp", "638500000000000000");
        at("Table")->setActive(true);
        EXPECT_EQ(iconsOn(), std::vector<int>{});
        EXPECT_EQ(text("Table/N0"), "ABC");
        EXPECT_EQ(text("Table/Rank"), "50");
        EXPECT_EQ(warnings.size(), 1u);
    }
}
} // namespace
