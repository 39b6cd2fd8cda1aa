#pragma once
// Frame times of a seeded game played several times over. The game plays the same frames in the
// same order each time, so the least time a frame took over the plays is what that frame costs
// the game; what the machine added to one play now and then (an interrupt, another program on
// the core) drops out, while a frame that is slow in every play stays slow.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace bench {

/// The value below which a share `p` of `v` lies (nearest rank).
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

/// What one play of a seeded game measured, in µs a frame: each engine frame, and the physics
/// work its benchmark times beside it; the most objects (and colliders) at once, games over.
struct Play {
    std::vector<double> frame, physics, raw; // raw: a baseline's work per frame, where there is one
    size_t objects = 0, colliders = 0, games = 0;
    static double sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }
};

/// Each frame's least time over the plays (as long as the shortest play).
inline std::vector<double> leastPerFrame(const std::vector<Play>& plays) {
    if (plays.empty()) return {};
    std::vector<double> least = plays.front().frame;
    for (const Play& p : plays) {
        least.resize(std::min(least.size(), p.frame.size()));
        for (size_t i = 0; i < least.size(); ++i)
            least[i] = std::min(least[i], p.frame[i]);
    }
    return least;
}

/// Plays the seeded game `plays` times into `out` and sets the frame counters: frames a second
/// of the last (timed) play; p50, p99 and p99 over p50 of each frame's least time over all plays;
/// p99 over p50 of the timed play alone. `once(play, frames, timed)` plays once, calling
/// `frames(body)` to run the body once a frame, and says whether the game started; the earlier
/// plays run `count` frames each, the last runs under the benchmark's loop with `timed` pointing
/// at its state (for pausing its clock). Returns the timed play, or none when a game did not
/// start (the benchmark is then skipped).
template <class Once>
const Play* playOver(benchmark::State& state, std::vector<Play>& out, int plays, int count, Once&& once) {
    out.assign(static_cast<size_t>(plays), Play{});
    auto untimed = [count](auto&& body) {
        for (int f = 0; f < count; ++f)
            body();
    };
    auto timedLoop = [&state](auto&& body) {
        for (auto _ : state)
            body();
    };
    for (size_t i = 0; i < out.size(); ++i) {
        bool last = i + 1 == out.size();
        if (!(last ? once(out[i], timedLoop, &state)
                   : once(out[i], untimed, static_cast<benchmark::State*>(nullptr)))) {
            state.SkipWithError("the game did not start");
            return nullptr;
        }
    }
    const std::vector<double>& timed = out.back().frame;
    std::vector<double> least = leastPerFrame(out);
    double p50 = percentile(least, 0.50), p99 = percentile(least, 0.99);
    double oneP50 = percentile(timed, 0.50), oneP99 = percentile(timed, 0.99);
    double sum = Play::sum(timed);
    state.counters["fps"] = sum > 0 ? static_cast<double>(timed.size()) / (sum * 1e-6) : 0;
    state.counters["frame_p50_us"] = p50;
    state.counters["frame_p99_us"] = p99;
    state.counters["p99_over_p50"] = p50 > 0 ? p99 / p50 : 0;
    state.counters["one_play_p99_over_p50"] = oneP50 > 0 ? oneP99 / oneP50 : 0;
    state.counters["most_objects"] = static_cast<double>(out.back().objects);
    return &out.back();
}

} // namespace bench
