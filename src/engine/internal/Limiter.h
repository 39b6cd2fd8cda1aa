#pragma once
// The last stage of the mix, on the mixed 16-bit stream: the mix is lifted by a make-up gain and
// turned down just ahead of any peak that would pass the ceiling, so that no sample leaves above
// it, then let go again over the release time. Peaks are looked for between the samples too (the
// stream read at four times its rate), since a converter's smooth curve through the samples can
// swing above the highest of them. The gain glides down over the look-ahead instead of jumping,
// and the stream comes out delayed by about a millisecond and a half. Sounds that stay under the
// ceiling pass unchanged but for the make-up gain.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/// A look-ahead peak limiter for one channel of 16-bit samples.
class Limiter {
public:
    /// `makeUp` multiplies the stream; `ceiling` (0 to 1 of full scale) is the highest level let
    /// out, between samples as well as at them.
    Limiter(int sampleRate, double makeUp, double ceiling);

    /// Limits `count` samples in place; the stream is continuous from one call to the next.
    void process(int16_t* samples, size_t count);
    /// The gain applied to the last sample let out (1: no limiting).
    double gain() const { return lastGain_; }
    /// Samples by which the stream is delayed.
    size_t delay() const { return kHalfTaps + window_ - 1; }

    static constexpr size_t kHalfTaps = 12; ///< samples either side that the in-between levels are read from
    static constexpr size_t kBetween = 7;   ///< levels read between two samples

private:
    double peakAround(); // the highest level from the middle of `recent_` to just short of the next

    double makeUp_, ceiling_, release_;
    double reach_ = 0; // how far above the highest of `recent_` the levels between them can swing
    size_t window_;
    std::array<double, 2 * kHalfTaps> recent_{};                     // the last samples in, oldest first
    std::array<std::array<double, 2 * kHalfTaps>, kBetween> taps_{}; // reading an eighth, a quarter ... on
    std::vector<double> input_;        // samples on their way out, after the make-up gain
    std::vector<double> held_;         // the released gain each of them needs
    std::vector<double> lows_;         // the lowest of `held_` over the look-ahead, for each of them
    size_t heldLow_ = 0, lowsLow_ = 0; // how many of `held_` and of `lows_` are under 1
    size_t at_ = 0;
    double released_ = 1, lastGain_ = 1;
};
