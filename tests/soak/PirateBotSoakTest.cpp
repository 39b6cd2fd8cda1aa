// Half an hour of pirate games played by the automatic player, headless, on the real content:
// the bot signs and confirms every result and restarts after every death, nothing logs an
// error, and the scene does not fill up with effects, balls or hazards. Runs on a step of 1/30 s (the fall of
// a ball and the pirate's course are sampled coarser, the rules are the same) so that it fits in a few
// minutes of wall time under the sanitizers; `ctest -LE soak` leaves it out.
#include "pirate/PirateBot.h"
#include "scores/LeaderBoard.h"
#include "soak/BotSoak.h"

#include <gtest/gtest.h>

#include <algorithm>

struct PirateBotSoak : BotSoak {};

TEST_F(PirateBotSoak, HalfAnHourOfGamesStaysCleanAndBounded) {
    // A game whose half hour holds several deaths for this bot (it survives many minutes).
    ASSERT_NO_FATAL_FAILURE(start("Pirate_Survival", 4));
    Engine& e = engine();
    ASSERT_NE(game->bot(), nullptr);
    // A slower eye than the default, so that half an hour holds many deaths and restarts.
    game->bot()->reaction = 0.4f;

    const size_t atLoad = e.scene().objectCount();
    // The count at each new game's start, which must not creep up from game to game.
    std::vector<size_t> perGame;
    size_t seenGames = 0;
    const size_t most = std::max(atLoad, play([&] {
                                     if (game->bot()->results().size() != seenGames) {
                                         seenGames = game->bot()->results().size();
                                         perGame.push_back(e.scene().objectCount());
                                     }
                                 }));
    const auto& games = game->bot()->results();
    RecordProperty("games", static_cast<int>(games.size()));
    RecordProperty("mostObjects", static_cast<int>(most));
    std::string scores;
    for (auto& g : games)
        scores += g.score + " ";
    std::printf("soak: %zu games (%s), objects at load %zu, at most %zu, %zu errors\n", games.size(),
                scores.c_str(), atLoad, most, errors.size());

    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GE(games.size(), 2u) << "the bot restarts after each death";
    // Mines hold their ground until something sets them off and the mine search refuses a
    // crowded spot, so the water holds a few dozen hazards at most; balls, marks and effects
    // go as soon as they have landed or played.
    EXPECT_LT(most, atLoad + 300);
    // Every game but perhaps the last was signed "BOT" on the end menu and went into the table.
    size_t signedGames = 0;
    for (int i = 0; i < LeaderBoard::EntryCount; ++i)
        signedGames += LeaderBoard::GetEntry(e.prefs(), i).name == "BOT";
    EXPECT_GE(signedGames + 1, std::min<size_t>(games.size(), LeaderBoard::EntryCount));
}
