#pragma once
// A sound as 16-bit mono samples at 44100 per second, synthesised when it is loaded from a small
// definition under content/sounds/<name>.json: a clip-wide volume and a few layered parts, each a
// waveform (sine, square, triangle, saw, noise) shaped by an attack-decay-sustain-release
// envelope, either one tone with an optional pitch sweep or a sequence of notes (music).
//
//     { "volume": 0.8,
//       "parts": [
//         { "wave": "noise", "duration": 0.35, "frequency": 900, "sweepTo": 60,
//           "attack": 0.002, "decay": 0.1, "sustain": 0.3, "release": 0.2 },
//         { "wave": "sine", "start": 0.02, "duration": 0.3, "frequency": 90, "sweepTo": 40 } ] }
//
//     { "tempo": 120, "parts": [ { "wave": "triangle", "notes": [["C4", 1], ["E4", 0.5], ["-", 0.5]] } ] }
//
// Part fields: wave; start (seconds, default 0); duration (seconds) or notes ([pitch, beats]
// with pitches like "A4", "F#3", "Bb2", a frequency in Hz, or "-" for a rest) and tempo (beats
// per minute, default the clip's, else 120); frequency (Hz, default 440; for noise: how often
// the noise changes, default every sample) and sweepTo (Hz at the end of the tone); attack,
// decay, release (seconds), sustain (0 to 1); duty (square waves, 0 to 1); volume. Noise is
// the same on every load. Square and saw waves are band-limited and carry no offset whatever
// their duty; a clip whose parts add up beyond full scale is turned down as a whole to just
// under it, never clipped.
#include "engine/core/Asset.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// A loaded sound: mono 16-bit samples.
class SoundClip : public Asset {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr size_t kMaxFileBytes = 1u << 20; ///< larger definitions are refused unread
    static constexpr size_t kMaxNotes = 10000;        ///< notes in one part, at most
    /// The loudest sample a clip is rendered with (-0.5 dBFS): louder definitions are turned down.
    static constexpr double kPeakCeiling = 0.944;

    SoundClip(std::string name, std::vector<int16_t> samples)
        : Asset(std::move(name)), samples_(std::move(samples)) {}

    const std::vector<int16_t>& samples() const { return samples_; }
    int sampleRate() const { return kSampleRate; }
    /// Length in seconds.
    double length() const { return static_cast<double>(samples_.size()) / kSampleRate; }
    /// The largest sample magnitude, 0 to 1.
    float peak() const;

    /// Renders a definition given as JSON text.
    static Result<std::shared_ptr<const SoundClip>> synthesize(std::string_view json,
                                                               const std::string& name);
    /// Content loader for content/sounds/<name>.json.
    static Result<std::shared_ptr<const Asset>> load(const std::filesystem::path& file,
                                                     const std::string& name);

private:
    std::vector<int16_t> samples_;
};
