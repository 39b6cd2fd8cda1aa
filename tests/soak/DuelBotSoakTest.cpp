// Half an hour of copters duels played by the automatic pair of players, headless, on the real
// content: match after match ends with a winner's page or the tie, the bots replay or go back
// through the menus, nothing logs an error, and the sky does not fill up with the defeated
// hero's endless explosions or other leftovers. Step 1/30 s, as the pirate soak.
#include "copters/DuelBot.h"
#include "soak/BotSoak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

struct DuelBotSoak : BotSoak {};

TEST_F(DuelBotSoak, HalfAnHourOfDuelsStaysCleanAndBounded) {
    ASSERT_NO_FATAL_FAILURE(start("Cannon_Copters", 5));
    ASSERT_NE(game->duelBot(), nullptr);

    const size_t most = play();
    const auto& matches = game->duelBot()->results();
    std::map<std::string, int> tally;
    std::map<std::string, int> levels;
    double longest = 0;
    for (auto& m : matches) {
        ++tally[m.winner];
        ++levels[m.level];
        longest = std::max(longest, m.seconds);
    }
    RecordProperty("matches", static_cast<int>(matches.size()));
    RecordProperty("mostObjects", static_cast<int>(most));
    std::printf(
        "soak: %zu matches (Ruvo %d, Tasi %d, ties %d; easy %d, hard %d; longest %.0f s), shots %llu/%llu, "
        "objects at most %zu, %zu errors\n",
        matches.size(), tally["Ruvo"], tally["Tasi"], tally["Tie"], levels["Easy"], levels["Hard"], longest,
        static_cast<unsigned long long>(game->duelBot()->shots(0)),
        static_cast<unsigned long long>(game->duelBot()->shots(1)), most, errors.size());

    EXPECT_TRUE(errors.empty()) << errors.front();
    // A match between the bots lasts several minutes (shots no longer hurt their own shooter),
    // so half an hour holds three or four: a replay and a trip through the menus among them.
    EXPECT_GE(matches.size(), 3u) << "match after match";
    EXPECT_GE(levels["Easy"], 1);
    EXPECT_GE(levels["Hard"], 1);
    // The duel scene holds about a hundred objects; shots, mobs, bubbles and the defeated
    // hero's explosions come and go (each explosion removes itself), so the count stays near it.
    EXPECT_LT(most, 400u);
}

// One player: the bot flies Ruvo alone against the computer's Tasi for ten minutes. The bot
// never touches Tasi's button, the computer wins some matches and loses some, and the tallies
// carry on as for two players. (The win shares per level over many matches are in the notes of
// the computer's tuning, not pinned here.)
TEST_F(DuelBotSoak, OnePlayerAgainstTheComputerWinsSomeAndLosesSome) {
    ASSERT_NO_FATAL_FAILURE(start("Cannon_Copters", 3, 1));
    Engine& e = engine();
    ASSERT_NE(game->duelBot(), nullptr);
    play({}, 10 * 60);

    std::map<std::string, std::map<std::string, int>> wins; // level, winner
    for (auto& m : game->duelBot()->results())
        ++wins[m.level][m.winner];
    std::printf("one player: easy Ruvo %d Tasi %d, hard Ruvo %d Tasi %d\n", wins["Easy"]["Ruvo"],
                wins["Easy"]["Tasi"], wins["Hard"]["Ruvo"], wins["Hard"]["Tasi"]);
    EXPECT_EQ(game->duelBot()->shots(1), 0u) << "the bot leaves Tasi to the computer";
    EXPECT_GT(game->duelBot()->shots(0), 0u);
    EXPECT_GE(wins["Easy"]["Ruvo"] + wins["Hard"]["Ruvo"], 1) << "the computer can be beaten";
    EXPECT_GE(wins["Easy"]["Tasi"] + wins["Hard"]["Tasi"], 1) << "and it can win";
    EXPECT_EQ(e.prefs().getInt("RuvoScore") + e.prefs().getInt("TasiScore"),
              static_cast<int>(game->duelBot()->results().size()) - wins["Easy"]["Tie"] -
                  wins["Hard"]["Tie"]);
    EXPECT_EQ(e.log().errorCount(), 0);
}
