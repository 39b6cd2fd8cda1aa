// The game binary and the folder its store lives in: a read-only folder, the bot's own store,
// two games on one folder, and outputs that would write over the store.
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "scores/LeaderBoard.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

namespace {
// Runs a shell command line (the game binary is $GAME) with its error output collected too.
GameRun shell(const std::string& line) {
    return runShell(line + " 2>&1");
}

std::vector<nlohmann::json> traceLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '{') out.push_back(nlohmann::json::parse(line));
    return out;
}

// The results a store's leaderboard holds (their stamps), read as a new process would.
std::set<std::string> storedStamps(const std::filesystem::path& file) {
    Log quiet;
    quiet.toStderr = false;
    PreferenceStore p;
    std::set<std::string> stamps;
    if (!p.open(file, &quiet)) return stamps;
    for (int i = 0; i < LeaderBoard::EntryCount; ++i)
        if (auto e = LeaderBoard::GetEntry(p, i); !e.timeStamp.empty()) stamps.insert(e.timeStamp);
    return stamps;
}

// A store as an earlier run left it: `visits` counted towards the next advertisement.
bool storeVisits(const std::filesystem::path& file, int visits) {
    Log quiet;
    quiet.toStderr = false;
    PreferenceStore p;
    if (!p.open(file, &quiet)) return false;
    p.setInt("ShowAd", visits);
    return p.close().ok();
}

TEST(DataFolder, AStoreOnAReadOnlyFolderIsReadAndItsChangesAreSaidOnceNotToBeSaved) {
    // A read-only mount of the folder, in a namespace of the test's own.
    if (shell("unshare -rm true").status != 0)
        GTEST_SKIP() << "no user namespaces here to mount a folder read-only";
    TempDir dir;
    const std::string d = dir.path().string();
    ASSERT_TRUE(storeVisits(dir / "prefs.sqlite3", 1));
    // The pirate scene counts a visit: from the stored 1 to 2 if the store was read.
    GameRun r =
        shell("unshare -rm sh -c 'mount --bind -o ro " + d + " " + d +
              " && \"$GAME\" --headless --data-dir " + d + " --scene Pirate_Survival --frames 3 --trace -'");
    int showAd = -1, lines = 0;
    for (auto& j : traceLines(r.out)) {
        if (j["ev"] == "pref" && j["key"] == "ShowAd") showAd = j["value"];
        if (j["ev"] == "log" && j["level"] != "info") {
            ++lines;
            EXPECT_NE(j["text"].get<std::string>().find("its changes cannot be saved"), std::string::npos)
                << j;
        }
    }
    EXPECT_EQ(showAd, 2) << r.out;
    EXPECT_EQ(lines, 1) << r.out;
    Log quiet;
    quiet.toStderr = false;
    PreferenceStore p;
    ASSERT_TRUE(p.open(dir / "prefs.sqlite3", &quiet));
    EXPECT_EQ(p.getInt("ShowAd"), 1) << "the folder was not written";
}

TEST(DataFolder, TheBotWithoutAFolderPlaysIntoAStoreOfItsOwn) {
    TempDir home;
    const std::filesystem::path players = home / ".local/share/pirate-copters/prefs.sqlite3";
    {
        Log quiet;
        quiet.toStderr = false;
        PreferenceStore p;
        ASSERT_TRUE(p.open(players, &quiet));
        LeaderBoard::Record(p, "ME", 3, "638000000000000001");
        ASSERT_TRUE(p.close());
    }
    GameRun r = shell("env -u XDG_DATA_HOME HOME='" + home.path().string() +
                      "' \"$GAME\" --headless --bot --seed 3 --seconds 200");
    EXPECT_NE(r.out.find("bot: game 1 over"), std::string::npos) << r.out;
    EXPECT_EQ(storedStamps(players), std::set<std::string>{"638000000000000001"})
        << "the player's store is untouched";
    EXPECT_FALSE(storedStamps(home / ".local/share/pirate-copters/bot/prefs.sqlite3").empty())
        << "the bot's results are in its own";
}

TEST(DataFolder, TwoGamesOnOneFolderKeepEveryResultOfBoth) {
    TempDir dir;
    const std::string d = dir.path().string();
    // Two bots play pirate games at once on one store; each trace says which results it recorded.
    GameRun r = shell("for s in 3 11; do \"$GAME\" --headless --bot --seed $s --seconds 400 --data-dir " + d +
                      " --trace " + d + "/trace-$s.jsonl >/dev/null & done; wait");
    EXPECT_EQ(r.status, 0) << r.out;
    std::set<std::string> recorded;
    for (int s : {3, 11}) {
        int games = 0;
        for (auto& j : traceLines(readFile(dir / ("trace-" + std::to_string(s) + ".jsonl"))))
            if (j["ev"] == "pref" && j["key"] == "NewTimeStamp") {
                recorded.insert(j["value"].get<std::string>());
                ++games;
            }
        EXPECT_GE(games, 1) << "copy " << s;
    }
    EXPECT_GE(recorded.size(), 3u);
    ASSERT_LE(recorded.size(), 50u);
    EXPECT_EQ(storedStamps(dir / "prefs.sqlite3"), recorded);
}

TEST(DataFolder, AnOutputThatIsTheStoreIsRefused) {
    TempDir dir;
    const std::string d = dir.path().string();
    ASSERT_TRUE(storeVisits(dir / "prefs.sqlite3", 2));
    std::filesystem::create_symlink(dir / "prefs.sqlite3", dir / "link");
    for (std::string output : {"--trace " + d + "/prefs.sqlite3", "--record " + d + "/./prefs.sqlite3",
                               "--trace " + d + "/prefs.sqlite3-wal", "--record " + d + "/link",
                               "--screenshot " + d + "/prefs.sqlite3@0"}) {
        GameRun r = shell("\"$GAME\" --headless --scene Empty --frames 1 --data-dir " + d + " " + output);
        EXPECT_EQ(r.status, 2) << output << ": " << r.out;
        EXPECT_NE(r.out.find("is the preference store"), std::string::npos) << r.out;
    }
    Log quiet;
    quiet.toStderr = false;
    PreferenceStore p;
    ASSERT_TRUE(p.open(dir / "prefs.sqlite3", &quiet));
    EXPECT_EQ(p.getInt("ShowAd"), 2);
}
} // namespace
