// Half an hour of copters duels played by the automatic pair of players, headless, on the real
// content: match after match ends with a winner's page or the tie, the bots replay or go back
// through the menus, nothing logs an error, and the sky does not fill up with the defeated
// hero's endless explosions or other leftovers. Step 1/30 s, as the pirate soak.
#include "app/Game.h"
#include "copters/DuelBot.h"
#include "engine/core/Log.h"
#include "shell/Non_Stop_Music.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

TEST(DuelBotSoak, HalfAnHourOfDuelsStaysCleanAndBounded) {
    Non_Stop_Music::resetInstance();
    TempDir dir;
    Options o;
    o.headless = true;
    o.scene = "Cannon_Copters";
    o.bot = true;
    o.seed = 5;
    o.step = 1.0f / 30.0f;
    o.dataDir = (dir / "data").string();
    Game game(o);
    ASSERT_TRUE(game.init());
    Engine& e = game.engine();
    e.log().toStderr = false;
    std::vector<std::string> errors;
    e.log().onLine = [&](Log::Level level, const std::string& text) {
        if (level == Log::Level::Error) errors.push_back(text);
    };
    ASSERT_NE(game.duelBot(), nullptr);

    size_t most = 0;
    constexpr double kSeconds = 30 * 60;
    while (e.time().unscaledTime() + 1e-6 < kSeconds) {
        e.frame();
        most = std::max(most, e.scene().objectCount());
    }
    const auto& matches = game.duelBot()->results();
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
        static_cast<unsigned long long>(game.duelBot()->shots(0)),
        static_cast<unsigned long long>(game.duelBot()->shots(1)), most, errors.size());

    EXPECT_TRUE(errors.empty()) << errors.front();
    // A match between the bots lasts several minutes (shots no longer hurt their own shooter),
    // so half an hour holds three or four: a replay and a trip through the menus among them.
    EXPECT_GE(matches.size(), 3u) << "match after match";
    EXPECT_GE(levels["Easy"], 1);
    EXPECT_GE(levels["Hard"], 1);
    // The duel scene holds about a hundred objects; shots, mobs, bubbles and the defeated
    // hero's explosions come and go (each explosion removes itself), so the count stays near it.
    EXPECT_LT(most, 400u);
    Non_Stop_Music::resetInstance();
}
