#include "engine/core/Random.h"

uint64_t Random::below(uint64_t n) {
    // Rejection sampling: no modulo bias, and the same sequence on every standard library.
    uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t r;
    do
        r = gen_();
    while (r >= limit);
    return r % n;
}

int Random::range(int a, int b) {
    if (a == b) return a;
    if (a < b) return a + static_cast<int>(below(static_cast<uint64_t>(int64_t{b} - a)));
    // b excluded from above: b+1 .. a
    return b + 1 + static_cast<int>(below(static_cast<uint64_t>(int64_t{a} - b)));
}

float Random::range(float a, float b) {
    // 2^24 + 1 evenly spaced points from a to b, so both ends can come up.
    constexpr uint64_t kSteps = 1u << 24;
    double t = static_cast<double>(below(kSteps + 1)) / static_cast<double>(kSteps);
    float v = static_cast<float>(a + (static_cast<double>(b) - a) * t);
    return v;
}
