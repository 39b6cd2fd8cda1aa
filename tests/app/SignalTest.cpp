// SIGTERM and the game binary: a running game ends at the end of its frame and saves, and a start
// that hangs (here on an input script that is a named pipe nobody writes to) is ended by it.
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {
pid_t start(const std::vector<std::string>& args) {
    std::vector<std::string> all = {GAME_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, GAME_BINARY, &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Waits up to ten seconds for the process; its wait status, or -1 if it is still there (then
// it is killed).
int waitFor(pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(Signals, SigtermEndsAStartThatHangs) {
    TempDir dir;
    const std::string pipe = (dir / "input.txt").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    pid_t pid =
        start({"--headless", "--frames", "10", "--data-dir", (dir / "data").string(), "--input", pipe});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // waiting on the pipe by now
    kill(pid, SIGTERM);
    int status = waitFor(pid);
    ASSERT_NE(status, -1) << "SIGTERM did not end the start";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

TEST(Signals, SigtermEndsARunningGameAtTheEndOfAFrameWithItsChangesSaved) {
    TempDir dir;
    pid_t pid = start({"--headless", "--scene", "Pirate_Survival", "--data-dir", dir.path().string()});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // frames are running
    kill(pid, SIGTERM);
    int status = waitFor(pid);
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    Log quiet;
    quiet.toStderr = false;
    PreferenceStore p;
    ASSERT_TRUE(p.open(dir / "prefs.sqlite3", &quiet));
    EXPECT_EQ(p.getInt("ShowAd"), 1) << "the visit the scene counted is saved";
}
} // namespace
