// Two copies of the game on one data folder: two real processes, started together on one store
// file, each record results into the leaderboard and count visits and wins, one of each a frame,
// through the real frame loop. Afterwards the store holds every result of both and the sums of
// both copies' counts: nothing either copy recorded is lost.
#include "engine/core/Log.h"
#include "engine/host/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "scores/LeaderBoard.h"
#include "shell/adMobScript.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kResultsEach = 25; // both copies' results fit in the fifty

struct Recorder : Behaviour {
    int copy = 0, recorded = 0;
    void update() override {
        if (recorded == kResultsEach) return;
        ++recorded;
        // Distinct results: copy 1 scores 1001..., copy 2 2001...; the stamp says whose it is.
        int score = copy * 1000 + recorded;
        LeaderBoard::Record(scene().prefs(), copy == 1 ? "ONE" : "TWO", score, std::to_string(score));
        adMobScript::countVisit(scene());
        scene().prefs().addInt("RuvoScore", 1, 0, 0, INT_MAX);
    }
};

// One copy of the game: opens the store, reads the table (as a game shows it before playing),
// waits for the go, records, and exits with 0 once all of it is saved.
[[noreturn]] void runCopy(const std::filesystem::path& file, int copy, int go) {
    int status = 3;
    {
        Engine e;
        e.log().toStderr = false;
        if (!e.prefs().open(file, &e.log())) _exit(4);
        (void)LeaderBoard::GetEntry(e.prefs(), 0);
        e.scenes().add(
            "Copy", [copy](Scene& s) { s.createObject("Recorder")->addComponent<Recorder>()->copy = copy; });
        e.scenes().loadNow("Copy");
        char byte;
        if (read(go, &byte, 1) != 1) _exit(5);
        // Frames until every record is made and saved (a save that met the other copy's lock is
        // tried again a few frames later).
        for (int frame = 0; frame < 100000; ++frame) {
            e.frame();
            if (frame > kResultsEach && !e.prefs().hasPendingWrites()) break;
        }
        status = e.shutdown() && e.prefs().lostChanges() == 0 ? 0 : 6;
    }
    _exit(status);
}

TEST(SharedStore, TwoCopiesOnOneStoreKeepEveryResultAndEveryCount) {
    TempDir dir;
    const std::filesystem::path file = dir / "prefs.sqlite3";
    {
        // A store the two find with counts already in it.
        Log quiet;
        quiet.toStderr = false;
        PreferenceStore p;
        ASSERT_TRUE(p.open(file, &quiet));
        p.setInt("ShowAd", 1);
        p.setInt("RuvoScore", 7);
        ASSERT_TRUE(p.close());
    }
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t copies[2];
    for (int c = 0; c < 2; ++c) {
        copies[c] = fork();
        ASSERT_GE(copies[c], 0);
        if (copies[c] == 0) {
            close(go[1]);
            runCopy(file, c + 1, go[0]);
        }
    }
    close(go[0]);
    usleep(200000); // both have read the table
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    close(go[1]);
    for (pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy failed: " << status;
    }

    Log log;
    log.toStderr = false;
    PreferenceStore p;
    ASSERT_TRUE(p.open(file, &log));
    std::set<int> scores;
    for (int i = 0; i < LeaderBoard::EntryCount; ++i) {
        LeaderBoard::ScoreEntry e = LeaderBoard::GetEntry(p, i);
        scores.insert(e.score);
        EXPECT_EQ(e.timeStamp, std::to_string(e.score));
        EXPECT_EQ(e.name, e.score > 2000 ? "TWO" : "ONE");
    }
    std::set<int> expected;
    for (int copy = 1; copy <= 2; ++copy)
        for (int r = 1; r <= kResultsEach; ++r)
            expected.insert(copy * 1000 + r);
    EXPECT_EQ(scores, expected);
    EXPECT_EQ(p.getInt("ShowAd"), 1 + 2 * kResultsEach);
    EXPECT_EQ(p.getInt("RuvoScore"), 7 + 2 * kResultsEach);
}
} // namespace
