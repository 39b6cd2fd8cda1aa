#include "engine/scene/CameraNoise.h"

#include <cmath>
#include <cstdint>

namespace {
// A gradient of -1 or +1 scaled by a fraction, from a hashed lattice point.
float gradient(int64_t i) {
    uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

// Each axis and kind reads its own stretch of noise.
float channelOffset(int seed, int channel) {
    return static_cast<float>(seed) * 101.37f + static_cast<float>(channel) * 17.71f + 0.31f;
}
} // namespace

float CameraNoise::perlin(float x) {
    float fl = std::floor(x);
    auto i = static_cast<int64_t>(fl);
    float f = x - fl;
    float u = f * f * f * (f * (f * 6 - 15) + 10);
    float a = gradient(i) * f;
    float b = gradient(i + 1) * (f - 1);
    float n = 2.0f * (a + (b - a) * u); // the raw noise stays within about [-0.5, 0.5]
    return std::clamp(n, -1.0f, 1.0f);
}

void CameraNoise::advance(float dt) {
    time_ += static_cast<double>(dt) * frequencyGain;
    auto t = static_cast<float>(time_);
    auto axis = [&](float amp, float freq, int channel) {
        if (amp == 0 || amplitudeGain == 0) return 0.0f;
        return amplitudeGain * amp * perlin(t * freq + channelOffset(seed, channel));
    };
    position_ = {axis(positionAmplitude.x, positionFrequency.x, 0),
                 axis(positionAmplitude.y, positionFrequency.y, 1),
                 axis(positionAmplitude.z, positionFrequency.z, 2)};
    rotation_ = {axis(rotationAmplitude.x, rotationFrequency.x, 3),
                 axis(rotationAmplitude.y, rotationFrequency.y, 4),
                 axis(rotationAmplitude.z, rotationFrequency.z, 5)};
}

void CameraNoise::describe(Describe<CameraNoise>& d) {
    d.name("CameraNoise")
        .field("amplitudeGain", &CameraNoise::amplitudeGain)
        .field("frequencyGain", &CameraNoise::frequencyGain)
        .field("positionAmplitude", &CameraNoise::positionAmplitude)
        .field("positionFrequency", &CameraNoise::positionFrequency)
        .field("rotationAmplitude", &CameraNoise::rotationAmplitude)
        .field("rotationFrequency", &CameraNoise::rotationFrequency)
        .field("seed", &CameraNoise::seed);
}
