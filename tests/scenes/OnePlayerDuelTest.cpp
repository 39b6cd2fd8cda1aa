// The duel against the computer on the real content: the level panel's choice of one or two
// players, Tasi flown by the computer through Tasi's own fire button under the same rules as a
// person (a human moment before each press, the reload between shots), and a player who never
// presses losing. With two players the computer keeps out of it.
#include "copters/Shot_Action.h"
#include "engine/media/Sprite.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/ScriptedGame.h"

#include <gtest/gtest.h>

namespace {
constexpr const char* kBoard = "Canvas/Difficulty/Board/";
constexpr const char* kTasiMuzzle = "GamePanel/Tasi/Tasi_Copter/Tasi_Cannon/Fire_Point";
constexpr const char* kRuvoMuzzle = "GamePanel/Ruvo/Ruvo_Copter/Ruvo_Cannon/Fire_Point";

/// Into the duel through the menus: the level panel, the players' button tapped `taps` times
/// (from 1.5 s on, 0.3 s apart), then `level`.
std::string toDuel(int taps, const std::string& level, const std::string& more = "") {
    std::string s = "0.3 click Canvas/Play\n1.2 click Canvas/Copters\n";
    double t = 1.5;
    for (int i = 0; i < taps; ++i, t += 0.3)
        s += std::to_string(t) + " click " + kBoard + "Players\n";
    return s + std::to_string(t) + " click " + kBoard + level + "\n" + more;
}

struct Duel : ScriptedGame {
    explicit Duel(const std::string& script) { start(script); }
    /// Times at which the cannon under this muzzle fired.
    std::vector<double> shots(const char* muzzle) const {
        std::vector<double> out;
        for (auto& j : trace)
            if (j["ev"] == "sound" && j["path"] == muzzle) out.push_back(j["t"].get<double>());
        return out;
    }
    double duelStart() const {
        for (auto& j : trace)
            if (j["ev"] == "scene" && j["name"] == "Cannon_Copters") return j["t"].get<double>();
        return -1;
    }
    std::string text(const std::string& path) { return find(path)->getComponent<Text>()->text; }
    bool shown(const std::string& path) {
        GameObject* g = find(path);
        return g && g->activeInHierarchy();
    }
};

TEST(OnePlayerDuel, ThePanelSwitchesPlayersAndTheComputerFliesTasiByTheButtonsRules) {
    Duel run(toDuel(3, "Hard", "8 key a down\n8.4 key a up\n"));
    run.until(1.45);
    ASSERT_EQ(run.e().scenes().activeSceneName(), "Play_Menu");
    auto icon = [&] {
        return run.find(std::string(kBoard) + "Players/Icon")->getComponent<Image>()->sprite->name();
    };
    EXPECT_EQ(icon(), "icon_two_players") << "two players until chosen otherwise";
    EXPECT_EQ(run.text(std::string(kBoard) + "Subtitle"),
              "Two players, one screen: hold to aim, let go to fire");
    run.until(1.6);
    EXPECT_EQ(run.e().prefs().getInt("Players"), 1);
    EXPECT_EQ(icon(), "icon_one_player");
    EXPECT_EQ(run.text(std::string(kBoard) + "Subtitle"),
              "You against the computer: hold to aim, let go to fire");
    run.until(1.9);
    EXPECT_EQ(run.e().prefs().getInt("Players"), 2);
    EXPECT_EQ(icon(), "icon_two_players");
    run.until(2.2);
    EXPECT_EQ(run.e().prefs().getInt("Players"), 1);

    run.until(4.0);
    ASSERT_EQ(run.e().scenes().activeSceneName(), "Cannon_Copters");
    double start = run.duelStart();
    EXPECT_EQ(run.text("Canvas/GUI/Fire Tasi/Keys"), "computer");
    EXPECT_EQ(run.find("Canvas/GUI/Fire Tasi")->getComponent<Button>()->action, "") << "no key for Tasi";
    EXPECT_EQ(run.find("Canvas/GUI/Fire Ruvo")->getComponent<Button>()->action, "fire_left");

    run.until(start + 20);
    std::vector<double> tasi = run.shots(kTasiMuzzle);
    ASSERT_GE(tasi.size(), 5u) << "the computer plays";
    EXPECT_GT(tasi[0] - start, 0.3) << "not before a human could";
    for (size_t i = 1; i < tasi.size(); ++i)
        EXPECT_GE(tasi[i] - tasi[i - 1], 1.2 - 1e-6) << "the reload holds the computer too";
    EXPECT_EQ(run.shots(kRuvoMuzzle).size(), 1u) << "the person still flies Ruvo";
    EXPECT_EQ(run.e().log().errorCount(), 0);
}

TEST(OnePlayerDuel, WithTwoPlayersTasiFiresOnlyWhenAPersonPresses) {
    Duel run(toDuel(0, "Hard", "6 key l down\n6.4 key l up\n"));
    run.until(4.0);
    ASSERT_EQ(run.e().scenes().activeSceneName(), "Cannon_Copters");
    EXPECT_EQ(run.text("Canvas/GUI/Fire Tasi/Keys"), "hold L");
    EXPECT_EQ(run.find("Canvas/GUI/Fire Tasi")->getComponent<Button>()->action, "fire_right");
    run.until(run.duelStart() + 15);
    EXPECT_EQ(run.shots(kTasiMuzzle).size(), 1u) << "the one press";
    EXPECT_FALSE(run.e().prefs().hasKey("Players")) << "nothing stored without a choice";
}

TEST(OnePlayerDuel, APlayerWhoNeverPressesLoses) {
    struct Case {
        const char* level;
        int seed;
        double seconds; // the computer has won by then
    } cases[] = {{"Easy", 0, 30}, {"Hard", 1, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Duel run("seed " + std::to_string(c.seed) + "\n" + toDuel(1, c.level));
        run.until(4.0);
        ASSERT_EQ(run.e().scenes().activeSceneName(), "Cannon_Copters");
        run.until(run.duelStart() + c.seconds);
        EXPECT_TRUE(run.shown("Canvas/Win Screen/Tasi Page")) << "the computer's win";
        EXPECT_EQ(run.e().prefs().getInt("TasiScore"), 1) << "tallied as for two players";
        EXPECT_EQ(run.e().prefs().getInt("RuvoScore"), 0);
        EXPECT_TRUE(run.shots(kRuvoMuzzle).empty());
        EXPECT_EQ(run.e().log().errorCount(), 0);
    }
}
} // namespace
