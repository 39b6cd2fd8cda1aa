// One frame of the copters duel, both heroes played by the automatic players, on the real
// content at the default step, headless. After a warm-up (the way through the menus to a level
// and 30 s of the first match) each iteration is one engine frame; the ends of matches, the
// defeated hero's explosions, replays and trips through the menus are part of the run, as in
// play. A probe system after every engine system stamps the end of the physics phase (the 2D
// world of heroes, cannons, shots, mobs and bubbles). Counters as for the pirate frame: fps,
// p50 and p99 frame cost and p99 over p50, the physics phase's p50, p99 and share, matches over,
// most objects.
#include "app/Game.h"
#include "copters/DuelBot.h"
#include "engine/EngineSystem.h"
#include "engine/Log.h"
#include "shell/Non_Stop_Music.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Stamps the moment the physics phase is over: it is the last system, so its physics hook runs
// after the 3D and 2D worlds have stepped.
class PhysicsProbe : public EngineSystem {
public:
    Clock::time_point physicsDone;
    void physics(Scene&) override { physicsDone = Clock::now(); }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void BM_DuelFrameByBots(benchmark::State& state) {
    Non_Stop_Music::resetInstance();
    std::filesystem::path data = std::filesystem::temp_directory_path() / "duel_frame_bench";
    std::filesystem::remove_all(data);
    Options o;
    o.headless = true;
    o.scene = "Cannon_Copters";
    o.bot = true;
    o.seed = 1;
    o.dataDir = data.string();
    Game game(o);
    if (!game.init()) {
        state.SkipWithError("the game did not start");
        return;
    }
    Engine& e = game.engine();
    e.log().toStderr = false;
    auto& probe = e.addSystem(std::make_unique<PhysicsProbe>());
    e.runSeconds(30);

    std::vector<double> frame, physics;
    frame.reserve(static_cast<size_t>(state.max_iterations));
    physics.reserve(static_cast<size_t>(state.max_iterations));
    size_t objects = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        e.frame();
        auto t1 = Clock::now();
        frame.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        physics.push_back(std::chrono::duration<double, std::micro>(probe.physicsDone - t0).count());
        objects = std::max(objects, e.scene().objectCount());
    }
    double frameSum = 0, physicsSum = 0;
    for (double f : frame)
        frameSum += f;
    for (double p : physics)
        physicsSum += p;
    state.counters["fps"] = frameSum > 0 ? static_cast<double>(frame.size()) / (frameSum * 1e-6) : 0;
    double p50 = percentile(frame, 0.50), p99 = percentile(frame, 0.99);
    state.counters["frame_p50_us"] = p50;
    state.counters["frame_p99_us"] = p99;
    state.counters["p99_over_p50"] = p50 > 0 ? p99 / p50 : 0;
    state.counters["physics_p50_us"] = percentile(physics, 0.50);
    state.counters["physics_p99_us"] = percentile(physics, 0.99);
    state.counters["physics_share"] = frameSum > 0 ? physicsSum / frameSum : 0;
    state.counters["matches_over"] = static_cast<double>(game.duelBot()->results().size());
    state.counters["most_objects"] = static_cast<double>(objects);
    e.shutdown();
    Non_Stop_Music::resetInstance();
    std::filesystem::remove_all(data);
}
// 100 s of duels at 60 frames a second.
BENCHMARK(BM_DuelFrameByBots)->Iterations(6000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
