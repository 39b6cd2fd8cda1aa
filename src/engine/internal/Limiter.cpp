#include "engine/internal/Limiter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kLookAheadSeconds = 0.0015;
constexpr double kReleaseSeconds = 0.08;
constexpr double kPi = 3.14159265358979323846;
} // namespace

Limiter::Limiter(int sampleRate, double makeUp, double ceiling)
    : makeUp_(makeUp), ceiling_(ceiling), release_(1 - std::exp(-1.0 / (kReleaseSeconds * sampleRate))),
      window_(std::max<size_t>(2, static_cast<size_t>(kLookAheadSeconds * sampleRate))), input_(window_, 0.0),
      held_(window_, 1.0), lows_(window_, 1.0) {
    // A windowed sinc through the samples around the middle one (Hann window over the taps).
    const double half = static_cast<double>(kHalfTaps);
    for (size_t p = 0; p < kBetween; ++p) {
        double frac = static_cast<double>(p + 1) / (kBetween + 1);
        for (size_t j = 0; j < 2 * kHalfTaps; ++j) {
            double t = frac - (static_cast<double>(j) - (half - 1)); // distance to sample j
            double sinc = std::sin(kPi * t) / (kPi * t);
            double w = 0.5 + 0.5 * std::cos(kPi * t / half);
            taps_[p][j] = sinc * w;
        }
    }
    // No level read between the samples is higher than the highest sample around it times the
    // largest sum of a reading's weights (a hair more, for the sums' rounding).
    for (const auto& taps : taps_) {
        double sum = 0;
        for (double t : taps)
            sum += std::abs(t);
        reach_ = std::max(reach_, sum);
    }
    reach_ = std::max(1.0, reach_) * (1 + 1e-9);
}

double Limiter::peakAround() {
    double m = std::abs(recent_[kHalfTaps - 1]);
    for (const auto& taps : taps_) {
        double v = 0;
        for (size_t j = 0; j < taps.size(); ++j)
            v += taps[j] * recent_[j];
        m = std::max(m, std::abs(v));
    }
    return m / 32768.0;
}

void Limiter::process(int16_t* samples, size_t count) {
    const size_t n = window_;
    for (size_t i = 0; i < count; ++i) {
        std::copy(recent_.begin() + 1, recent_.end(), recent_.begin());
        recent_.back() = samples[i] * makeUp_;
        // The sample in the middle of `recent_` enters the look-ahead now, with the highest level
        // the stream reaches from it to the next.
        double x = recent_[kHalfTaps - 1];
        // Most of the time the stream is well under the ceiling around here, and nothing between
        // its samples can reach it: the readings between them are needed only near it.
        double highest = 0;
        for (double r : recent_)
            highest = std::max(highest, std::abs(r));
        double m = highest * reach_ / 32768.0 <= ceiling_ ? 0.0 : peakAround();
        // The gain it needs, and the gain coming back up after earlier peaks.
        double need = m > ceiling_ ? ceiling_ / m : 1.0;
        released_ = std::min(need, released_ + (1 - released_) * release_);
        // Let go all the way once within a hair of 1 (it would otherwise creep towards 1 forever).
        if (released_ > 1 - 1e-9) released_ = 1;

        // The oldest sample of the window leaves now. Every low of the last `n` samples covers it,
        // so their average (the glide) is never above what it needs.
        size_t oldest = (at_ + 1) % n;
        double out = input_[oldest];
        input_[at_] = x;
        heldLow_ += (released_ < 1) - (held_[at_] < 1);
        held_[at_] = released_;
        double low = heldLow_ ? *std::min_element(held_.begin(), held_.end()) : 1.0;
        lowsLow_ += (low < 1) - (lows_[at_] < 1);
        lows_[at_] = low;
        // (Once every gain over the look-ahead is back at 1, their average is 1.)
        double g = 1;
        if (lowsLow_) {
            g = 0;
            for (double l : lows_)
                g += l;
            g /= static_cast<double>(n);
        }
        at_ = oldest;

        double y = std::clamp(out * g, -ceiling_ * 32768.0, ceiling_ * 32768.0);
        samples[i] = static_cast<int16_t>(std::lround(y));
        lastGain_ = g;
    }
}
