// A result's whole road on the real content, played as a player would: a pirate game lost by
// sitting still, three letters picked on the end menu, the table that marks the result, the
// high-score screen that lists it, and the same list after the program starts again.
#include "app/Game.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
struct Player {
    std::unique_ptr<Game> game;
    std::vector<std::string> errors;

    Player(const std::string& dataDir, const std::string& scene = "") {
        Options o;
        o.headless = true;
        o.scene = scene;
        o.dataDir = dataDir;
        o.clock = "2024-06-01T12:00:00";
        game = std::make_unique<Game>(o);
        Status s = game->init();
        EXPECT_TRUE(s) << s.error();
        e().log().toStderr = false;
        e().log().onLine = [this](Log::Level l, const std::string& t) {
            if (l == Log::Level::Error) errors.push_back(t);
        };
        e().runFrames(2);
    }
    ~Player() { game.reset(); }
    Engine& e() { return game->engine(); }
    GameObject* at(const std::string& path) { return e().scene().findPath(path); }
    std::string text(const std::string& path) { return at(path)->getComponent<Text>()->text; }
    bool shown(const std::string& path) {
        GameObject* g = at(path);
        return g && g->activeInHierarchy();
    }
    // Runs frames until `done` holds, for at most `seconds` of game time.
    bool until(const std::function<bool()>& done, double seconds) {
        double end = e().time().unscaledTime() + seconds;
        while (!done() && e().time().unscaledTime() < end)
            e().frame();
        return done();
    }
    // A tap on the middle of a control, a press one frame and the release the next.
    void click(const std::string& path) {
        ASSERT_TRUE(shown(path)) << path;
        Vec2 c = *e().screen().centreOf(*at(path));
        e().input().pointerDown(c, 0);
        e().frame();
        e().input().pointerUp(c, 0);
        e().runFrames(2);
    }
    void go(const std::string& button, const std::string& scene) {
        click(button);
        ASSERT_TRUE(until([&] { return e().scenes().activeSceneName() == scene; }, 10)) << scene;
        e().runFrames(30);
    }
};

const std::string kEnd = "Canvas/End Menu/";
const std::string kTable = kEnd + "High Scores/";

TEST(HighScoresFlow, ALostGameIsSignedMarkedListedAndKept) {
    TempDir data;
    std::string score;
    {
        Player p((data / "data").string());
        p.go("Canvas/Play", "Play_Menu");
        p.go("Canvas/Pirate", "Pirate_Survival");
        p.click("Canvas/Start");
        // Sitting still: the ships find the pirate, and the end menu asks for initials.
        ASSERT_TRUE(p.until([&] { return p.shown(kEnd + "Initials"); }, 60));
        p.e().frame(); // the menu copies the final time when it is first drawn
        EXPECT_FALSE(p.shown(kEnd + "High Scores"));
        EXPECT_FALSE(p.shown(kEnd + "Play Again")) << "no replay before the result is signed";
        score = p.text(kEnd + "Time");
        ASSERT_EQ(score.size(), 4u);

        p.click(kEnd + "Initials/Column 1/Down");
        p.click(kEnd + "Initials/Column 1/Down");
        p.click(kEnd + "Initials/Column 2/Up");
        EXPECT_EQ(p.text(kEnd + "Initials/Column 1/Tile/Letter") +
                      p.text(kEnd + "Initials/Column 2/Tile/Letter") +
                      p.text(kEnd + "Initials/Column 3/Tile/Letter"),
                  "CZA");
        p.click(kEnd + "Initials/Confirm");

        // The table: the only result, first and marked, its time in plain digits.
        EXPECT_FALSE(p.shown(kEnd + "Initials"));
        ASSERT_TRUE(p.shown(kEnd + "High Scores"));
        EXPECT_EQ(p.text(kTable + "Row 1/Name"), "CZA");
        EXPECT_EQ(p.text(kTable + "Row 1/Points"), std::to_string(std::stoi(score)));
        EXPECT_TRUE(p.shown(kTable + "Row 1/New"));
        EXPECT_FALSE(p.shown(kTable + "Row 2/New"));
        EXPECT_EQ(p.text(kTable + "Row 2/Name"), "???");
        EXPECT_EQ(p.text(kTable + "Last Row/Rank"), "6");
        EXPECT_TRUE(p.shown(kEnd + "Play Again"));
        EXPECT_FALSE(p.shown(kEnd + "Paused/Continue"));
        EXPECT_EQ(p.e().prefs().getString("NewScore"), score);
        EXPECT_EQ(p.e().prefs().getString("NewTimeStamp").substr(0, 4), "6385"); // June 2024 in ticks
        EXPECT_NE(p.at("ScoreFanfare"), nullptr) << "the confirm sounds";
        p.e().runSeconds(2);
        EXPECT_EQ(p.at("ScoreFanfare"), nullptr) << "and its sound goes when played";

        // To the high-score screen, the way a player goes.
        p.go(kEnd + "To Menu", "Play_Menu");
        p.go("Canvas/Safe Area/Back", "Principal_Menu");
        p.go("Canvas/High Scores", "High_Scores");
        GameObject* rows = p.at("Canvas/Scores/List/Content");
        ASSERT_EQ(rows->childCount(), 50u);
        EXPECT_EQ(p.text("Canvas/Scores/List/Content/" + rows->child(0)->name() + "/Name"), "CZA");
        EXPECT_EQ(rows->child(0)->findChild("Points")->getComponent<Text>()->text,
                  std::to_string(std::stoi(score)));
        EXPECT_TRUE(rows->child(0)->child(2)->activeSelf()) << "with the first rank's badge";
        EXPECT_EQ(rows->child(1)->findChild("Name")->getComponent<Text>()->text, "???");
        EXPECT_TRUE(p.errors.empty()) << p.errors.front();
    }
    // The program starts again, straight on the high-score screen: the table was kept.
    Player again((data / "data").string(), "High_Scores");
    GameObject* rows = again.at("Canvas/Scores/List/Content");
    ASSERT_EQ(rows->childCount(), 50u);
    EXPECT_EQ(rows->child(0)->findChild("Name")->getComponent<Text>()->text, "CZA");
    EXPECT_EQ(rows->child(0)->findChild("Points")->getComponent<Text>()->text,
              std::to_string(std::stoi(score)));
    EXPECT_TRUE(again.errors.empty()) << again.errors.front();
}
} // namespace
