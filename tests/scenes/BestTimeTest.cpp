// The best time in sight during a pirate game on the real content: "Best 0001" beside the timer,
// the flourish and its sound once, at the moment the timer passes it, and nothing stored by it.
// With an empty table there is nothing to show.
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "scores/LeaderBoard.h"
#include "support/ScriptedGame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
const std::string kPlate = "Canvas/Best Time/Plate";
const std::string kFlourish = "Canvas/Best Time/New Best";

struct BestTime : testing::Test, ScriptedGame {
    void play(int best) {
        // The pirate is left alone: the first mine (2 s into the game) ends it.
        ASSERT_TRUE(start("0.3 click Canvas/Start\n", "Pirate_Survival"));
        if (best > 0) LeaderBoard::Record(e().prefs(), "ABC", best, "1");
    }
    void TearDown() override { game.reset(); }
    bool shown(const std::string& path) { return find(path)->activeInHierarchy(); }
    int count(const char* ev, const std::string& key, const std::string& value) const {
        int n = 0;
        for (auto& j : trace)
            n += j["ev"] == ev && j[key] == value;
        return n;
    }
    double timeOf(const char* ev, const std::string& key, const std::string& value) const {
        for (auto& j : trace)
            if (j["ev"] == ev && j[key] == value) return j["t"].get<double>();
        return -1;
    }
};

TEST_F(BestTime, TheBestStandsBesideTheTimerAndItsPassingIsMarkedOnce) {
    play(1);
    until(0.2);
    ASSERT_TRUE(shown(kPlate));
    EXPECT_EQ(find(kPlate + "/Label")->getComponent<Text>()->text, "Best 0001");
    EXPECT_FALSE(shown(kFlourish));

    until(1.75); // the timer shows 0001 up to 1.5 s of play, started at 0.3
    EXPECT_EQ(find("Canvas/Timer")->getComponent<Text>()->text, "0001");
    EXPECT_FALSE(shown(kFlourish)) << "equal is not past";
    until(1.85);
    EXPECT_EQ(find("Canvas/Timer")->getComponent<Text>()->text, "0002");
    EXPECT_TRUE(shown(kFlourish)) << "passed: the plate says so";
    EXPECT_EQ(count("sound", "clip", "best_time"), 1);
    EXPECT_DOUBLE_EQ(timeOf("sound", "clip", "best_time"), timeOf("active", "path", kFlourish));

    until(6);
    EXPECT_FALSE(shown(kFlourish)) << "a short flourish";
    EXPECT_EQ(count("active", "path", kFlourish), 2) << "up once, and away";
    EXPECT_EQ(count("sound", "clip", "best_time"), 1);
    double passed = timeOf("sound", "clip", "best_time");
    for (auto& j : trace)
        if (j["ev"] == "pref") {
            EXPECT_FALSE(std::fabs(j["t"].get<double>() - passed) < 0.1) << j.dump();
        }
    EXPECT_EQ(LeaderBoard::GetEntry(e().prefs(), 0), LeaderBoard::ScoreEntry("ABC", 1, "1"))
        << "nothing stored by it";
    EXPECT_EQ(e().log().errorCount(), 0);
}

TEST_F(BestTime, WithAnEmptyTableThereIsNothingToBeat) {
    play(0);
    until(4);
    EXPECT_FALSE(shown(kPlate));
    EXPECT_EQ(count("active", "path", kFlourish), 0);
    EXPECT_EQ(count("sound", "clip", "best_time"), 0);
}
} // namespace
