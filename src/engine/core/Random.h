#pragma once
// The run's one source of random draws, seeded from the command line so that a seed replays
// the same game.
#include <cstdint>
#include <random>

/// Seedable random draws.
class Random {
public:
    explicit Random(uint64_t seed = 0) { this->seed(seed); }
    void seed(uint64_t s) { gen_.seed(static_cast<std::mt19937_64::result_type>(s)); }

    /// An integer drawn uniformly from a up to b, with b excluded (a if they are equal). The
    /// bounds may come in either order: range(5, 2) draws from 3, 4, 5.
    int range(int a, int b);
    /// A float drawn uniformly between a and b, both ends included, in either order.
    float range(float a, float b);
    /// A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    uint64_t below(uint64_t n); // uniform in [0, n)
    std::mt19937_64 gen_;
};
