// The leaderboard on a real store file: the ranking rule, the 150 keys every record writes, reads
// that write nothing, the table read once per process, and the store's kinds rule.
#include "scores/LeaderBoard.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {
using Entry = LeaderBoard::ScoreEntry;

// The index is written without padding, so rank 7 is "leaderboard[7]" and never "leaderboard[07]".
std::string key(int i, const char* field) {
    return "leaderboard[" + std::to_string(i) + "]." + field;
}

struct LeaderBoardTest : testing::Test {
    TempDir dir;
    Log log;
    PreferenceStore store;
    // Counts single keys, not records: one Record adds 150, three fields for each of fifty
    // entries.
    int writes = 0;

    void SetUp() override {
        log.toStderr = false;
        ASSERT_TRUE(store.open(dir / "prefs.sqlite3", &log));
        store.onWrite = [this](const std::string&, const PreferenceStore::Value&) { ++writes; };
    }

    // Puts entries into the store under their ranks, as an earlier run would have left them.
    void stored(const std::vector<Entry>& entries) {
        // The entries are written in the order given, sorted or not, and ranks beyond the vector
        // are left untouched. Call it before the first read after a reset, as later edits of the
        // store are not picked up.
        for (size_t i = 0; i < entries.size(); ++i) {
            int r = static_cast<int>(i);
            store.setString(key(r, "name"), entries[i].name);
            store.setInt(key(r, "score"), entries[i].score);
            store.setString(key(r, "timeStamp"), entries[i].timeStamp);
        }
        // Seeding passes through the same hook, so the count is cleared to cover only what the
        // test itself causes.
        writes = 0;
    }
    // Fifty results with scores 100, 99, ... 51, stamps "1000" + rank.
    static std::vector<Entry> fullTable() {
        // Already in ranking order, so reading it must not move anything. The last entry is R49
        // with score 51 and stamp "1049", the one that the tests at the foot compete with.
        std::vector<Entry> t;
        for (int i = 0; i < 50; ++i)
            t.emplace_back("R" + std::to_string(i), 100 - i, std::to_string(1000 + i));
        return t;
    }
    std::vector<Entry> table() {
        std::vector<Entry> t;
        for (int i = 0; i < 50; ++i)
            t.push_back(LeaderBoard::GetEntry(store, i));
        return t;
    }
};

TEST_F(LeaderBoardTest, AnEmptyStoreReadsAsFiftyPlaceholdersAndReadingWritesNothing) {
    for (const Entry& e : table())
        EXPECT_EQ(e, Entry("???", 0, ""));
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(store.hasPendingWrites());
    // Valid ranks are 0 to 49; the two calls sit just outside either end.
    EXPECT_THROW(LeaderBoard::GetEntry(store, -1), std::out_of_range);
    EXPECT_THROW(LeaderBoard::GetEntry(store, 50), std::out_of_range);
}

TEST_F(LeaderBoardTest, TheRankingRule) {
    struct Case {
        const char* what;
        std::vector<Entry> before;
        Entry added;
        std::vector<Entry> top; // the table's first entries afterwards
    };
    // The stamp ends in 5, so the cases below can be newer with 6 or older with 4 at the same
    // score.
    const Entry older("OLD", 10, "638400000000000005");
    // Score decides first, then the stamp as text, larger first. "9" ranks above "10" because the
    // character 9 is greater than 1. A real result of 0 still beats the placeholders, whose stamp
    // is empty and so smaller than any other text.
    const std::vector<Case> cases = {
        {"a higher score ranks first",
         {older},
         {"NEW", 20, "638400000000000001"},
         {{"NEW", 20, "638400000000000001"}, older}},
        {"equal scores: the larger stamp first",
         {older},
         {"NEW", 10, "638400000000000006"},
         {{"NEW", 10, "638400000000000006"}, older}},
        {"equal scores: a smaller stamp after",
         {older},
         {"NEW", 10, "638400000000000004"},
         {older, {"NEW", 10, "638400000000000004"}}},
        {"stamps compare as text, not as numbers",
         {{"OLD", 10, "9"}},
         {"NEW", 10, "10"},
         {{"OLD", 10, "9"}, {"NEW", 10, "10"}}},
        {"a first result of 0 goes above the placeholders",
         {},
         {"ZER", 0, "1"},
         {{"ZER", 0, "1"}, {"???", 0, ""}}},
        {"an unsorted store is sorted when read",
         {{"LOW", 1, "1"}, {"TOP", 9, "1"}},
         {"MID", 5, "1"},
         {{"TOP", 9, "1"}, {"MID", 5, "1"}, {"LOW", 1, "1"}, {"???", 0, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both copies have to go, the table in memory and the 150 keys. With only one of them
        // cleared, entries of the previous case would still be ranked.
        LeaderBoard::reset();
        for (int i = 0; i < 50; ++i)
            for (const char* f : {"name", "score", "timeStamp"})
                store.deleteKey(key(i, f));
        stored(c.before);
        LeaderBoard::Record(store, c.added.name, c.added.score, c.added.timeStamp);
        // Only the listed entries are compared. Some cases end with a placeholder to show where
        // the real results stop.
        for (size_t i = 0; i < c.top.size(); ++i)
            EXPECT_EQ(LeaderBoard::GetEntry(store, static_cast<int>(i)), c.top[i]) << i;
    }
}

TEST_F(LeaderBoardTest, AtTheFootTheFiftyFirstChangesNothingAndANewerEqualTakesIndex49) {
    stored(fullTable());
    LeaderBoard::Record(store, "LOW", 50, "9999"); // below index 49 (51): ranks 51st
    EXPECT_EQ(table(), fullTable());
    EXPECT_EQ(writes, 150); // written back unchanged

    LeaderBoard::Record(store, "EQ", 51, "1000"); // equal to index 49 but older ("1000" < "1049")
    EXPECT_EQ(table(), fullTable());

    // "1050" is greater than "1049", so the new entry ranks just before R49, which becomes the
    // fifty-first and drops out.
    LeaderBoard::Record(store, "NEW", 51, "1050"); // equal and newer: takes index 49
    std::vector<Entry> want = fullTable();
    want[49] = Entry("NEW", 51, "1050");
    EXPECT_EQ(table(), want);
}

TEST_F(LeaderBoardTest, EveryRecordWritesExactlyTheHundredAndFiftyKeys) {
    stored({{"ABC", 30, "5"}});
    std::vector<std::string> keys;
    // Replaces the fixture's counter. The hook holds a reference to a local vector, so nothing may
    // be written to the store after this test's body ends.
    store.onWrite = [&](const std::string& k, const PreferenceStore::Value&) { keys.push_back(k); };
    LeaderBoard::Record(store, "XYZ", 7, "6");
    // Together with the search below this proves that each key is written once: 150 writes that
    // include 150 different keys leave no room for a repeat.
    ASSERT_EQ(keys.size(), 150u);
    for (int i = 0; i < 50; ++i)
        for (const char* f : {"name", "score", "timeStamp"})
            EXPECT_NE(std::find(keys.begin(), keys.end(), key(i, f)), keys.end()) << key(i, f);
    // The second store reads the file, so the pending writes must be committed before it is
    // opened.
    ASSERT_TRUE(store.commit());

    PreferenceStore reread; // the file, as the next run finds it
    ASSERT_TRUE(reread.open(dir / "prefs.sqlite3", &log));
    EXPECT_EQ(reread.getString("leaderboard[0].name"), "ABC");
    // A default of -1 can't be confused with a recorded score or with a placeholder's 0, so a
    // missing key would show.
    EXPECT_EQ(reread.getInt("leaderboard[1].score", -1), 7);
    EXPECT_EQ(reread.getString("leaderboard[1].timeStamp"), "6");
    EXPECT_EQ(reread.getString("leaderboard[7].name"), "???"); // the eighth entry, a placeholder
    EXPECT_EQ(reread.getInt("leaderboard[7].score", -1), 0);
    EXPECT_TRUE(reread.hasKey("leaderboard[49].timeStamp"));
    EXPECT_EQ(reread.getString("leaderboard[49].timeStamp", "absent"), "");
    EXPECT_FALSE(reread.hasKey("leaderboard[50].name"));
    EXPECT_FALSE(reread.hasKey("leaderboard[07].score"));
}

TEST_F(LeaderBoardTest, TheTableIsReadOnceAndARecordJoinsWhatTheStoreHolds) {
    stored({{"ONE", 10, "1"}});
    EXPECT_EQ(LeaderBoard::GetEntry(store, 0).name, "ONE");
    store.setString(key(0, "name"), "HAK"); // an edit behind the table's back is not read again ...
    EXPECT_EQ(LeaderBoard::GetEntry(store, 0).name, "ONE");
    LeaderBoard::Record(store, "TWO", 20, "2"); // ... but a record joins what the store holds
    EXPECT_EQ(LeaderBoard::GetEntry(store, 0), Entry("TWO", 20, "2"));
    EXPECT_EQ(LeaderBoard::GetEntry(store, 1), Entry("HAK", 10, "1"));
    EXPECT_EQ(store.getString(key(1, "name")), "HAK");
}

TEST_F(LeaderBoardTest, StoredValuesOfTheWrongKindReadAsTheDefaults) {
    // A value of another kind is not converted: the number 5 is no name and the text "77" no
    // score. Each field is judged by itself, so the valid stamp "3" survives next to two defaults.
    store.setInt(key(0, "name"), 5);
    store.setString(key(0, "score"), "77");
    store.setString(key(0, "timeStamp"), "3");
    store.setString(key(1, "name"), ""); // an empty name is kept as it is
    // A float is not accepted as a score either, even when it is a whole number.
    store.setFloat(key(1, "score"), 12.0f);
    EXPECT_EQ(LeaderBoard::GetEntry(store, 0), Entry("???", 0, "3"));
    // This entry ties with the placeholders in score and stamp, so finding it at index 1 also
    // shows that full ties keep their stored order.
    EXPECT_EQ(LeaderBoard::GetEntry(store, 1), Entry("", 0, ""));
}
} // namespace
