// What a player hears through the window build's mixer: SDL_mixer run on SDL's disk audio
// driver, which writes the mixed stream to a file (quicker than real time), and the limiter at
// the end of the mix on its own.
#include "engine/core/Log.h"
#include "engine/internal/Limiter.h"
#include "engine/internal/sdl/SdlAudioBackend.h"
#include "engine/media/SoundClip.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {
constexpr double kRate = SoundClip::kSampleRate;
constexpr double kPi = 3.14159265358979323846;
const double kCeilingSample = SdlAudioBackend::kCeiling * 32768;

std::shared_ptr<const SoundClip> synth(const std::string& json) {
    auto r = SoundClip::synthesize(json, "clip");
    EXPECT_TRUE(r) << r.error();
    return r ? r.value() : nullptr;
}

int peakOf(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int m = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        m = std::max(m, std::abs(static_cast<int>(s[i])));
    return m;
}

/// The stream read between its samples too: a long windowed sinc at eight times the rate.
double truePeakOf(const std::vector<int16_t>& s) {
    double m = peakOf(s);
    for (size_t i = 32; i + 32 < s.size(); ++i)
        for (int p = 1; p < 8; ++p) {
            double v = 0;
            for (int j = -31; j <= 32; ++j) {
                double t = p / 8.0 - j;
                v += s[i + static_cast<size_t>(j + 31) - 31] * std::sin(kPi * t) / (kPi * t) *
                     (0.5 + 0.5 * std::cos(kPi * t / 33));
            }
            m = std::max(m, std::abs(v));
        }
    return m;
}

TEST(LimiterTest, NoLevelGetsPastTheCeilingAndQuietSoundPassesAsItWas) {
    // Two seconds: a quiet tone, then a pile-up far above full scale (clamped, as the mixer's sum
    // would leave it), then the quiet tone again once the limiter has let go.
    const double makeUp = 1.6, ceiling = 0.841;
    std::vector<int16_t> in(static_cast<size_t>(2 * kRate));
    for (size_t i = 0; i < in.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double quiet = 0.3 * std::sin(2 * kPi * 441 * t);
        double loud =
            t > 0.5 && t < 1 ? 5 * std::sin(2 * kPi * 3100 * t) + 3 * std::sin(2 * kPi * 97 * t) : 0;
        in[i] = static_cast<int16_t>(std::lround(std::clamp(quiet + loud, -1.0, 32767.0 / 32768) * 32768));
    }
    Limiter lim(static_cast<int>(kRate), makeUp, ceiling);
    std::vector<int16_t> out = in;
    for (size_t at = 0; at < out.size(); at += 1024) // in the mixer's blocks
        lim.process(out.data() + at, std::min<size_t>(1024, out.size() - at));

    EXPECT_LE(peakOf(out), std::lround(ceiling * 32768));
    EXPECT_GT(peakOf(out, size_t(0.6 * kRate), size_t(0.9 * kRate)), 0.75 * ceiling * 32768)
        << "loud stays loud";
    EXPECT_LE(truePeakOf(out), ceiling * 32768 * std::pow(10, 0.5 / 20))
        << "between the samples as well, within 0.5 dB";
    // Before the pile-up and well after it: the quiet tone lifted by the make-up gain, delayed.
    for (size_t i : {size_t(0.2 * kRate), size_t(0.3 * kRate), size_t(1.9 * kRate), size_t(1.95 * kRate)})
        EXPECT_NEAR(out[i], in[i - lim.delay()] * makeUp, 1.0) << i;
}

/// SDL_mixer on the disk driver: the mix goes to a file.
struct MixerTest : testing::Test {
    TempDir dir;
    std::string file = (dir / "mix.raw").string();
    Log log;
    std::unique_ptr<SdlAudioBackend> mixer;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1); // a block of 1024 samples (23 ms) every 5 ms
        log.toStderr = false;
        mixer = std::make_unique<SdlAudioBackend>(log);
        ASSERT_TRUE(mixer->open()) << "SDL's disk audio driver did not open";
    }
    size_t written() const {
        std::error_code ec;
        auto n = std::filesystem::file_size(file, ec);
        return ec ? 0 : static_cast<size_t>(n) / 2;
    }
    /// Lets the mixer write `seconds` more of its stream; returns where that stretch starts.
    size_t hear(double seconds) {
        size_t from = written(), until = from + static_cast<size_t>(seconds * kRate);
        for (int i = 0; i < 60000 && written() < until; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            mixer->endFrame(); // as the frame loop does
        }
        EXPECT_GE(written(), until) << "the disk driver stopped writing";
        return from;
    }
    /// The whole stream, once the mixer is closed.
    std::vector<int16_t> stream() {
        mixer.reset();
        std::ifstream in(file, std::ios::binary);
        std::vector<int16_t> s(written());
        in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
        return s;
    }
};

TEST_F(MixerTest, ManyLoudClipsAtOnceStayUnderFullScale) {
    auto boom =
        synth(R"({"volume": 4, "parts": [{"wave": "noise", "duration": 0.4, "frequency": 900, "sweepTo": 60},
        {"wave": "square", "duration": 0.4, "frequency": 80, "sweepTo": 40}]})");
    auto chord = synth(R"({"volume": 4, "parts": [{"wave": "saw", "duration": 0.4, "frequency": 220},
        {"wave": "square", "duration": 0.4, "frequency": 330}]})");
    hear(0.05);
    for (uint64_t v = 1; v <= SdlAudioBackend::kChannels; ++v) // every channel, each clip at full scale
        mixer->start(v, v % 2 ? boom : chord, 0, 1, false, false);
    hear(0.5);
    auto s = stream();
    EXPECT_LE(peakOf(s), std::lround(kCeilingSample));
    EXPECT_GT(peakOf(s), 0.9 * kCeilingSample) << "the pile-up was heard";
    EXPECT_LT(truePeakOf(s), std::pow(10, -1.0 / 20) * 32768) << "under -1 dBTP";
}

TEST_F(MixerTest, AStoppedSoundFadesOutInAFewMilliseconds) {
    auto tone =
        synth(R"({"parts": [{"wave": "sine", "duration": 1, "frequency": 441, "attack": 0, "release": 0}]})");
    mixer->start(1, tone, 0, 1, true, false);
    hear(0.2);
    mixer->stop(1);
    hear(0.2);
    auto s = stream();
    int top = peakOf(s);
    ASSERT_GT(top, 10000) << "the tone was heard";
    // From the last sample near the tone's full height to the last one heard at all.
    size_t lastFull = 0, lastHeard = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) >= 0.95 * top) lastFull = i;
        if (s[i] != 0) lastHeard = i;
    }
    double fade = static_cast<double>(lastHeard - lastFull) / kRate;
    EXPECT_GT(fade, 0.004) << "a cut leaves at most a quarter of the tone's period";
    EXPECT_LT(fade, 0.012);
    // And smoothly: no step between neighbouring samples larger than the tone's own.
    int step = 0;
    for (size_t i = lastFull; i < lastHeard + 2 && i + 1 < s.size(); ++i)
        step = std::max(step, std::abs(s[i + 1] - s[i]));
    EXPECT_LE(step, 2 * kPi * 441 / kRate * top * 1.05);
}

// The pause neither cuts a sound nor starts it again with a click: the hum glides to silence in a
// few milliseconds, stays silent while held, and glides back up at the resume.
TEST_F(MixerTest, ThePauseGlidesToSilenceAndBackInAFewMilliseconds) {
    auto tone =
        synth(R"({"parts": [{"wave": "sine", "duration": 1, "frequency": 441, "attack": 0, "release": 0}]})");
    mixer->start(1, tone, 0, 1, true, false);
    hear(0.2);
    mixer->setPaused(true);
    hear(0.3);
    mixer->setPaused(false);
    hear(0.2);
    auto s = stream();
    int top = peakOf(s);
    ASSERT_GT(top, 10000) << "the tone was heard";
    size_t quiet = 0, run = 0, end = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        run = s[i] == 0 ? run + 1 : 0;
        if (run > quiet) quiet = run, end = i + 1;
    }
    ASSERT_GT(quiet, static_cast<size_t>(0.2 * kRate)) << "held silent under the pause";
    ASSERT_GT(peakOf(s, end), 0.95 * top) << "and heard again after it";
    const size_t silence = end - quiet;
    size_t lastFull = 0, firstFull = s.size();
    for (size_t i = 0; i < silence; ++i)
        if (std::abs(s[i]) >= 0.95 * top) lastFull = i;
    for (size_t i = s.size(); i-- > end;)
        if (std::abs(s[i]) >= 0.95 * top) firstFull = i;
    for (double glide :
         {static_cast<double>(silence - lastFull) / kRate, static_cast<double>(firstFull - end) / kRate}) {
        EXPECT_GT(glide, 0.004) << "a glide, not a cut";
        EXPECT_LT(glide, 0.012);
    }
    int step = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i)
        step = std::max(step, std::abs(s[i + 1] - s[i]));
    EXPECT_LE(step, 2 * kPi * 441 / kRate * top * 1.05) << "no step larger than the tone's own, either way";
}

/// The level of `hz` between two samples of the stream.
double levelAt(const std::vector<int16_t>& s, size_t from, size_t to, double hz) {
    double re = 0, im = 0;
    for (size_t i = from; i < to; ++i) {
        re += s[i] * std::cos(2 * kPi * hz * static_cast<double>(i) / kRate);
        im += s[i] * std::sin(2 * kPi * hz * static_cast<double>(i) / kRate);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(to - from) / 32768;
}

TEST_F(MixerTest, TheListenerPauseHoldsVoicesButNotOneThatPlaysThroughIt) {
    // Long sounds, so that the stream's pace (the test reads it as it goes) does not matter.
    auto hum =
        synth(R"({"parts": [{"wave": "sine", "duration": 1, "frequency": 441, "attack": 0, "release": 0}]})");
    auto click = synth(R"({"parts": [{"wave": "square", "duration": 3, "frequency": 1400}]})");
    mixer->start(1, hum, 0, 1, true, false);
    hear(0.1);
    // As a pause button does it: its own click starts, and then the pause.
    mixer->start(2, click, 0, 1, false, true);
    mixer->start(3, click, 0, 1, false, false); // a sound of the game started at the same moment
    mixer->setPaused(true);
    hear(5);
    mixer->setPaused(false);
    hear(0.3);
    auto s = stream();

    // The longest silence is the pause once the click has ended: everything else held.
    size_t quiet = 0, run = 0, end = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        run = s[i] == 0 ? run + 1 : 0;
        if (run > quiet) quiet = run, end = i + 1;
    }
    ASSERT_GT(quiet, static_cast<size_t>(kRate)) << "the hum and the other sound are held";
    size_t silence = end - quiet, before = silence - static_cast<size_t>(0.5 * kRate);
    EXPECT_GT(levelAt(s, before, silence, 1400), 0.2) << "the click plays on through the pause";
    EXPECT_LT(levelAt(s, before, silence, 441), 0.01) << "alone";
    EXPECT_GT(peakOf(s, end), 5000) << "and the rest goes on at the resume";
}
} // namespace
