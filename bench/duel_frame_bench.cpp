// One frame of the copters duel, both heroes played by the automatic players, on the real
// content at the default step, headless. After a warm-up (the way through the menus to a level
// and 30 s of the first match) each iteration is one engine frame; the ends of matches, the
// defeated hero's explosions, replays and trips through the menus are part of the run, as in
// play. A probe system after every engine system stamps the end of the physics phase (the 2D
// world of heroes, cannons, shots, mobs and bubbles). As for the pirate frame, the seeded duel is
// played three times and the percentiles are of each frame's least time over the plays.
// Counters: fps, p50 and p99 frame cost and p99 over p50 (and of the timed play alone), the
// physics phase's p50, p99 and share, matches over, most objects.
#include "app/Game.h"
#include "copters/DuelBot.h"
#include "engine/core/Log.h"
#include "engine/scene/EngineSystem.h"
#include "support/BotGame.h"
#include "support/FrameTimes.h"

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

constexpr int kFrames = 6000; // 100 s of duels at 60 frames a second
constexpr int kPlays = 3;     // the seeded duel played over, for each frame's least time

// One play of the seeded duel on a fresh store: the warm-up, then `frames(body)` runs the body
// once a frame, each frame timed.
template <class Frames>
bool play(bench::Play& out, Frames&& frames, [[maybe_unused]] benchmark::State* timed) {
    return bench::withBotGame("Cannon_Copters", "duel_frame_bench", 30, [&](Game& game) {
        Engine& e = game.engine();
        auto& probe = e.addSystem(std::make_unique<PhysicsProbe>());
        out.frame.reserve(kFrames);
        out.physics.reserve(kFrames);
        frames([&] {
            auto t0 = Clock::now();
            e.frame();
            auto t1 = Clock::now();
            out.frame.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            out.physics.push_back(std::chrono::duration<double, std::micro>(probe.physicsDone - t0).count());
            out.objects = std::max(out.objects, e.scene().objectCount());
        });
        out.games = game.duelBot()->results().size();
    });
}

void BM_DuelFrameByBots(benchmark::State& state) {
    std::vector<bench::Play> plays;
    const bench::Play* timed = bench::playOver(
        state, plays, kPlays, kFrames, [](auto& p, auto&& frames, auto* t) { return play(p, frames, t); });
    if (!timed) return;
    double frameSum = bench::Play::sum(timed->frame);
    state.counters["physics_p50_us"] = bench::percentile(timed->physics, 0.50);
    state.counters["physics_p99_us"] = bench::percentile(timed->physics, 0.99);
    state.counters["physics_share"] = frameSum > 0 ? bench::Play::sum(timed->physics) / frameSum : 0;
    state.counters["matches_over"] = static_cast<double>(timed->games);
}

BENCHMARK(BM_DuelFrameByBots)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
