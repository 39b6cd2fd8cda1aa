#include "scores/LeaderBoard.h"

#include "engine/platform/PreferenceStore.h"

#include <algorithm>
#include <stdexcept>

std::unique_ptr<std::vector<LeaderBoard::ScoreEntry>> LeaderBoard::s_Entries;
uint64_t LeaderBoard::s_Revision = 0;

std::string LeaderBoard::key(int index, const char* suffix) {
    // The suffix brings the closing bracket: index 3 with "].name" gives "leaderboard[3].name".
    return std::string(dataKey) + "[" + std::to_string(index) + suffix;
}

std::vector<LeaderBoard::ScoreEntry>& LeaderBoard::Entries(PreferenceStore& store) {
    // Read again only when a save brought in what another copy of the game recorded.
    if (!s_Entries || s_Revision != store.revision()) LoadScores(store);
    return *s_Entries;
}

template <class Store> std::vector<LeaderBoard::ScoreEntry> LeaderBoard::readTable(const Store& store) {
    std::vector<ScoreEntry> entries;
    entries.reserve(EntryCount + 1);
    // Values of the wrong kind read as the defaults, like absent keys: the store's own rule.
    for (int i = 0; i < EntryCount; ++i)
        entries.emplace_back(store.getString(key(i, "].name"), "???"), store.getInt(key(i, "].score"), 0),
                             store.getString(key(i, "].timeStamp"), ""));
    SortScores(entries);
    return entries;
}

void LeaderBoard::LoadScores(PreferenceStore& store) {
    s_Entries = std::make_unique<std::vector<ScoreEntry>>(readTable(store));
    s_Revision = store.revision();
}

void LeaderBoard::SaveScores(PreferenceStore::Values& store, const std::vector<ScoreEntry>& entries) {
    for (int i = 0; i < EntryCount; ++i) {
        const ScoreEntry& e = entries[static_cast<size_t>(i)];
        store.setString(key(i, "].name"), e.name);
        store.setInt(key(i, "].score"), e.score);
        store.setString(key(i, "].timeStamp"), e.timeStamp);
    }
}

int LeaderBoard::compareValues(const ScoreEntry& a, const ScoreEntry& b) {
    // With 42 against 30, `a` gets -1 and ranks first. The operands are swapped on purpose, here
    // and for the stamps, to sort downwards.
    if (b.score != a.score) return b.score < a.score ? -1 : 1;
    // Plain character order: the stamps the game writes are digits only.
    int c = b.timeStamp.compare(a.timeStamp);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void LeaderBoard::SortScores(std::vector<ScoreEntry>& entries) {
    // Stable, so that entries equal in both keys (placeholders) keep one order from run to run.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return compareValues(a, b) < 0; });
}

LeaderBoard::ScoreEntry LeaderBoard::GetEntry(PreferenceStore& store, int index) {
    std::vector<ScoreEntry>& entries = Entries(store);
    if (index < 0 || index >= EntryCount)
        throw std::out_of_range("leaderboard rank index " + std::to_string(index) + " is outside 0 to " +
                                std::to_string(EntryCount - 1));
    return entries[static_cast<size_t>(index)];
}

void LeaderBoard::Record(PreferenceStore& store, std::string name, int score, std::string timeStamp) {
    Entries(store);
    // The result joins the table the store holds at the moment it is saved: another copy of
    // the game on the same store may have recorded meanwhile, and its results stay.
    store.update([e = ScoreEntry(std::move(name), score, std::move(timeStamp))](PreferenceStore::Values& v) {
        std::vector<ScoreEntry> entries = readTable(v);
        entries.push_back(e);
        SortScores(entries);
        entries.pop_back();
        SaveScores(v, entries);
    });
    LoadScores(store);
}

void LeaderBoard::reset() {
    s_Entries.reset();
}
