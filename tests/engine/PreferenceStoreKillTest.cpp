// The store under a crashing machine: a child process saves a whole leaderboard (150 keys) in
// every transaction and is killed with SIGKILL at a random moment, again and again. Every time,
// the store must open cleanly, nothing may be moved aside, and each transaction must be there
// whole or not at all. PREFS_KILL_ROUNDS sets the number of kills (default 40).
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {
std::string key(int rank, const char* field) {
    return "leaderboard[" + std::to_string(rank) + "]." + field;
}

[[noreturn]] void saveForever(const std::filesystem::path& file) {
    Log quiet;
    quiet.toStderr = false;
    PreferenceStore p;
    if (!p.open(file, &quiet)) _exit(3);
    int generation = p.getInt(key(0, "score"));
    for (;;) {
        ++generation;
        for (int rank = 0; rank < 50; ++rank) {
            p.setString(key(rank, "name"), "GEN");
            p.setInt(key(rank, "score"), generation);
            p.setString(key(rank, "timeStamp"), std::to_string(generation));
        }
        p.commit();
    }
}

TEST(PreferenceStoreKill, KilledMidSaveTheStoreOpensWholeEveryTime) {
    int rounds = 40;
    if (const char* r = std::getenv("PREFS_KILL_ROUNDS")) rounds = std::max(1, std::atoi(r));
    TempDir dir;
    std::filesystem::path file = dir / "prefs.sqlite3";
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(500, 60000);
    int kills = 0, corrupt = 0, aside = 0, torn = 0, lastGeneration = 0;
    for (int round = 0; round < rounds; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) saveForever(file);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;

        Log log;
        log.toStderr = false;
        int lines = 0;
        log.onLine = [&](Log::Level, const std::string&) { ++lines; };
        PreferenceStore p;
        if (!p.open(file, &log) || lines > 0) ++corrupt;
        int generation = p.getInt(key(0, "score"));
        for (int rank = 0; rank < 50; ++rank)
            if (p.getInt(key(rank, "score")) != generation ||
                p.getString(key(rank, "timeStamp"), "0") != std::to_string(generation))
                ++torn;
        EXPECT_GE(generation, lastGeneration) << "a committed save went missing";
        lastGeneration = generation;
        p.close();
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++aside;
    }
    std::printf("kill test: %d kills, %d corrupt, %d moved aside, %d torn saves, last generation %d\n", kills,
                corrupt, aside, torn, lastGeneration);
    EXPECT_EQ(kills, rounds);
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(aside, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_GT(lastGeneration, 0); // the children did get to save
}
} // namespace
