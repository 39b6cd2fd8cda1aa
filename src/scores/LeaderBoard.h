#pragma once
// The fifty best results of the pirate survival mode, kept across restarts in the preference
// store under "leaderboard[i].name", "leaderboard[i].score" and "leaderboard[i].timeStamp" for
// the ranks i = 0 to 49. The table is the one process-wide value of the high scores: read from the
// store on first use, then held in memory until the process ends. A `Record` joins the result to
// the table the store holds when it saves (in the save's transaction), so a second copy of the
// game on the same store loses none of the other's results; the table is read again when a save
// brought such results in, or when it is asked of another store than the one it was read from
// (another engine's, or the same file opened again: the store's revision says so). Every `Record` writes the
// whole table, in one store transaction, so a crash leaves the old table or the new one, never a mix. Higher
// scores rank first; among equal scores the larger stamp (the newer result) does, stamps compared as text, so
// a placeholder's empty stamp ranks below any recorded result of its score.
#include "engine/platform/PreferenceStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LeaderBoard {
public:
    /// One result of the table.
    struct ScoreEntry {
        std::string name = "???"; ///< the player's three initials
        int score = 0;            ///< seconds survived
        std::string timeStamp;    ///< when it was recorded (ticks since the year 1, as text)

        ScoreEntry() = default;
        ScoreEntry(std::string name, int score, std::string timeStamp)
            : name(std::move(name)), score(score), timeStamp(std::move(timeStamp)) {}
        bool operator==(const ScoreEntry&) const = default;
    };

    static constexpr int EntryCount = 50;

    /// A copy of the entry at a rank index from 0 to 49; any other index throws
    /// std::out_of_range. Reads the table from `store` on the process's first use.
    static ScoreEntry GetEntry(PreferenceStore& store, int index);
    /// Adds a result, keeps the best fifty and writes the whole table to `store`.
    static void Record(PreferenceStore& store, std::string name, int score, std::string timeStamp);

    /// Forgets the table, as a new process would (tests that play several runs in one process).
    static void reset();

private:
    static constexpr const char* dataKey = "leaderboard";
    static std::unique_ptr<std::vector<ScoreEntry>> s_Entries; // absent until first use
    static uint64_t s_Revision;                                // the store's revision the table was read at

    static std::vector<ScoreEntry>& Entries(PreferenceStore& store);
    template <class Store> static std::vector<ScoreEntry> readTable(const Store& store);
    static void LoadScores(PreferenceStore& store);
    static void SaveScores(PreferenceStore::Values& store, const std::vector<ScoreEntry>& entries);
    static void SortScores(std::vector<ScoreEntry>& entries);
    /// Negative when `a` ranks before `b`.
    static int compareValues(const ScoreEntry& a, const ScoreEntry& b);
    static std::string key(int index, const char* suffix);
};
