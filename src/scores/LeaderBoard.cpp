#include "scores/LeaderBoard.h"

#include "engine/platform/PreferenceStore.h"

#include <algorithm>
#include <stdexcept>

std::unique_ptr<std::vector<LeaderBoard::ScoreEntry>> LeaderBoard::s_Entries;

std::string LeaderBoard::key(int index, const char* suffix) {
    return std::string(dataKey) + "[" + std::to_string(index) + suffix;
}

std::vector<LeaderBoard::ScoreEntry>& LeaderBoard::Entries(PreferenceStore& store) {
    if (!s_Entries) LoadScores(store);
    return *s_Entries;
}

void LeaderBoard::LoadScores(PreferenceStore& store) {
    s_Entries = std::make_unique<std::vector<ScoreEntry>>();
    s_Entries->reserve(EntryCount + 1);
    // Values of the wrong kind read as the defaults, like absent keys: the store's own rule.
    for (int i = 0; i < EntryCount; ++i)
        s_Entries->emplace_back(store.getString(key(i, "].name"), "???"), store.getInt(key(i, "].score"), 0),
                                store.getString(key(i, "].timeStamp"), ""));
    SortScores();
}

void LeaderBoard::SaveScores(PreferenceStore& store) {
    PreferenceStore::Batch together(store);
    const std::vector<ScoreEntry>& entries = *s_Entries;
    for (int i = 0; i < EntryCount; ++i) {
        const ScoreEntry& e = entries[static_cast<size_t>(i)];
        store.setString(key(i, "].name"), e.name);
        store.setInt(key(i, "].score"), e.score);
        store.setString(key(i, "].timeStamp"), e.timeStamp);
    }
}

int LeaderBoard::compareValues(const ScoreEntry& a, const ScoreEntry& b) {
    if (b.score != a.score) return b.score < a.score ? -1 : 1;
    // Plain character order: the stamps the game writes are digits only.
    int c = b.timeStamp.compare(a.timeStamp);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void LeaderBoard::SortScores() {
    // Stable, so that entries equal in both keys (placeholders) keep one order from run to run.
    std::stable_sort(s_Entries->begin(), s_Entries->end(),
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
    std::vector<ScoreEntry>& entries = Entries(store);
    entries.emplace_back(std::move(name), score, std::move(timeStamp));
    SortScores();
    entries.pop_back();
    SaveScores(store);
}

void LeaderBoard::reset() {
    s_Entries.reset();
}
