// Recording never leaves a mixed table: a helper records one result a frame into a real store
// and is killed with SIGKILL at random moments, hundreds of times; after every kill the file
// must pass SQLite's integrity check and hold either no table yet or one whole, sorted table
// that some single record wrote, never part of one and part of the next, and never one older
// than the round before.
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "support/RecordLoopNames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
constexpr int kWorkers = 4;
constexpr int kRoundsEach = 60; // 240 kills in all

struct Figures {
    std::atomic<int> kills{0}, corrupt{0}, mixed{0}, movedAside{0}, wentBack{0}, busyRounds{0}, records{0};
};

// Starts the helper on `dir` and returns its process id and the read end of its standard output.
bool spawnLoop(const std::filesystem::path& dir, pid_t& pid, int& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string bin = RECORD_LOOP_BINARY, arg = dir.string();
    char* argv[] = {bin.data(), arg.data(), nullptr};
    int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out = fds[0];
    return rc == 0;
}

bool waitReady(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) != 1) return false;
    char buf[16];
    return read(fd, buf, sizeof buf) > 0;
}

struct Row {
    int kind;
    std::string text;
    long long number;
};

// Checks the file as the next run finds it; returns the table's best score (0: no table yet).
int checkStore(const std::filesystem::path& file, Figures& f, std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = "cannot open";
        sqlite3_close(db);
        ++f.corrupt;
        return -1;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    bool ok = st && sqlite3_step(st) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    std::map<std::string, Row> rows;
    if (ok && sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* v = sqlite3_column_text(st, 2);
            rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                Row{sqlite3_column_int(st, 1), v ? reinterpret_cast<const char*>(v) : "",
                    sqlite3_column_int64(st, 2)};
        }
        sqlite3_finalize(st);
    } else if (ok && !rows.empty()) {
        ok = false;
    }
    sqlite3_close(db);
    if (!ok) {
        why = "integrity check failed";
        ++f.corrupt;
        return -1;
    }
    if (rows.empty()) return 0; // killed before the first commit
    auto fail = [&](std::string w) {
        why = std::move(w);
        ++f.mixed;
        return -1;
    };
    if (rows.size() != 150) return fail(std::to_string(rows.size()) + " keys");
    int top = 0;
    for (int i = 0; i < 50; ++i) {
        auto at = [&](const char* field) -> const Row* {
            auto it = rows.find("leaderboard[" + std::to_string(i) + "]." + field);
            return it == rows.end() ? nullptr : &it->second;
        };
        const Row *name = at("name"), *score = at("score"), *stamp = at("timeStamp");
        if (!name || !score || !stamp || name->kind != 2 || score->kind != 0 || stamp->kind != 2)
            return fail("rank " + std::to_string(i) + " is not whole");
        int s = static_cast<int>(score->number);
        if (i == 0) top = s;
        // Whole and sorted: ranks hold top, top - 1, ... with their own names and stamps, then
        // placeholders; anything else is two records' tables mixed.
        int want = top - i;
        bool placeholder = want <= 0;
        if (placeholder
                ? (s != 0 || name->text != "???" || !stamp->text.empty())
                : (s != want || name->text != recordLoopName(want) || stamp->text != recordLoopStamp(want)))
            return fail("rank " + std::to_string(i) + " holds " + name->text + " " + std::to_string(s) + " " +
                        stamp->text + " under a best of " + std::to_string(top));
    }
    return top;
}

void worker(int seed, Figures& f) {
    TempDir dir;
    std::mt19937 rng(static_cast<unsigned>(seed));
    int best = 0;
    for (int round = 0; round < kRoundsEach; ++round) {
        pid_t pid = 0;
        int out = -1;
        ASSERT_TRUE(spawnLoop(dir.path(), pid, out));
        // Most kills land while results are being recorded; some during the start (opening the
        // store, reading the table), before "ready".
        bool early = round % 8 == 7;
        if (early) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(rng)));
        } else {
            EXPECT_TRUE(waitReady(out));
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(rng)));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(out);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++f.kills;

        std::string why;
        int top = checkStore(dir / "prefs.sqlite3", f, why);
        EXPECT_GE(top, 0) << "round " << round << ": " << why;
        if (top >= 0 && top < best) ++f.wentBack;
        if (top > best) {
            ++f.busyRounds;
            f.records += top - best;
            best = top;
        }
        // The game's own store opens what is left without moving it aside.
        Log log;
        log.toStderr = false;
        {
            PreferenceStore p;
            EXPECT_TRUE(p.open(dir / "prefs.sqlite3", &log));
        }
        for (auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().find("corrupt") != std::string::npos) ++f.movedAside;
    }
}

TEST(LeaderBoardKill, AKilledRecordLeavesTheOldTableOrTheNewNeverAMix) {
    Figures f;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back(worker, 1234 + w, std::ref(f));
    for (auto& t : workers)
        t.join();
    std::printf("kills %d, corrupt %d, mixed %d, moved aside %d, tables older than the round before %d; "
                "%d rounds committed new results, %d records in all\n",
                f.kills.load(), f.corrupt.load(), f.mixed.load(), f.movedAside.load(), f.wentBack.load(),
                f.busyRounds.load(), f.records.load());
    EXPECT_GE(f.kills.load(), 200);
    EXPECT_EQ(f.corrupt.load(), 0);
    EXPECT_EQ(f.mixed.load(), 0);
    EXPECT_EQ(f.movedAside.load(), 0);
    EXPECT_EQ(f.wentBack.load(), 0);
    // Every round that waited for "ready" committed a result before its kill.
    EXPECT_GE(f.busyRounds.load(), kWorkers * (kRoundsEach - kRoundsEach / 8));
}
} // namespace
