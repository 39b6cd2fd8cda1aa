// Time from process start to the first presented frame of the main menu, in a real window,
// against a bare SDL program that sets up the same libraries, opens the same window and
// presents one empty frame (bench/support/bare_window.cpp). Each round starts the bare program,
// the game with a warm sprite cache (the pictures rasterised by an earlier start) and the game
// with an empty cache, one after the other. A run is measured from the spawn to the return of
// its first SDL_RenderPresent, noted by a small library preloaded into it
// (bench/support/present_probe.cpp); the game runs `--frames 1`, the main menu's first frame.
// Every run shares one warm shader cache of the GL driver (a software GL compiles its drawing
// code once and keeps it there, under the same cache folder as ours), so "cold" is about the
// game's own sprite cache only. Needs a display: run it under `xvfb-run -a` without one.
//
// Counters, in milliseconds: min, median and max of each kind over the rounds; and the medians
// of the warm and the cold start over the bare program's (also printed as a small table). A
// game whose first start keeps no sprite cache fails the benchmark.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

fs::path g_root;

/// Milliseconds from the spawn to the end of the first presented frame, or a negative number
/// when it failed.
double timedRun(const std::vector<std::string>& args, std::vector<std::string> extraEnv) {
    fs::path probe = g_root / "presented";
    fs::remove(probe);
    extraEnv.push_back("LD_PRELOAD=" PRESENT_PROBE);
    extraEnv.push_back("PRESENT_PROBE_FILE=" + probe.string());
    extraEnv.push_back("MESA_SHADER_CACHE_DIR=" + (g_root / "gl-shader-cache").string());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        bool replaced = false;
        for (auto& x : extraEnv)
            if (kv.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(kv);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", 1, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    long long presented = 0;
    if (FILE* f = std::fopen(probe.c_str(), "r")) {
        if (std::fscanf(f, "%lld", &presented) != 1) presented = 0;
        std::fclose(f);
    }
    if (presented <= 0) return -1;
    auto spawned = std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count();
    return static_cast<double>(presented - spawned) * 1e-6;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {};
    return {v.front(), v[v.size() / 2], v.back()};
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    const auto rounds = static_cast<int>(state.range(0));
    fs::path root = fs::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
    fs::create_directories(root);
    g_root = root;
    fs::path warmCache = root / "warm-cache";
    // The game finds its folders as a player's game does (no --data-dir, which would keep the
    // sprite cache beside the data), pointed at the benchmark's own.
    auto game = [&](const fs::path& cache, int i) {
        fs::path data = root / ("data-" + std::to_string(i));
        double ms = timedRun({GAME_BINARY, "--frames", "1"},
                             {"XDG_CACHE_HOME=" + cache.string(), "XDG_DATA_HOME=" + data.string()});
        fs::remove_all(data);
        return ms;
    };
    std::vector<double> bare, warm, cold;
    for (auto _ : state) {
        timedRun({BARE_WINDOW}, {});   // fills the GL driver's shader cache
        if (game(warmCache, -1) < 0) { // fills the warm sprite cache (and the rest of the GL cache)
            state.SkipWithError("the game did not start in a window");
            break;
        }
        std::error_code ec;
        if (fs::is_empty(warmCache / "pirate-copters", ec) || ec) {
            state.SkipWithError("the game kept no sprite cache: a warm start would be a cold one");
            break;
        }
        for (int i = 0; i < rounds; ++i) {
            bare.push_back(timedRun({BARE_WINDOW}, {}));
            warm.push_back(game(warmCache, i));
            fs::path fresh = root / ("cold-cache-" + std::to_string(i));
            cold.push_back(game(fresh, i));
            fs::remove_all(fresh);
        }
    }
    fs::remove_all(root);
    if (std::any_of(bare.begin(), bare.end(), [](double x) { return x < 0; })) {
        state.SkipWithError("the bare window program failed");
        return;
    }
    Spread b = spread(bare), w = spread(warm), c = spread(cold);
    state.counters["bare_min"] = b.min;
    state.counters["bare_median"] = b.median;
    state.counters["bare_max"] = b.max;
    state.counters["warm_min"] = w.min;
    state.counters["warm_median"] = w.median;
    state.counters["warm_max"] = w.max;
    state.counters["cold_min"] = c.min;
    state.counters["cold_median"] = c.median;
    state.counters["cold_max"] = c.max;
    state.counters["warm_over_bare"] = b.median > 0 ? w.median / b.median : 0;
    state.counters["cold_over_bare"] = b.median > 0 ? c.median / b.median : 0;
    std::printf("start to first presented menu frame, ms (min / median / max of %d):\n"
                "  bare SDL window  %6.1f %6.1f %6.1f\n"
                "  game, warm cache %6.1f %6.1f %6.1f  (median %.2fx the bare window's)\n"
                "  game, cold cache %6.1f %6.1f %6.1f  (median %.2fx the bare window's)\n",
                rounds, b.min, b.median, b.max, w.min, w.median, w.max,
                b.median > 0 ? w.median / b.median : 0, c.min, c.median, c.max,
                b.median > 0 ? c.median / b.median : 0);
}
BENCHMARK(BM_StartToFirstMenuFrame)->Arg(9)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
