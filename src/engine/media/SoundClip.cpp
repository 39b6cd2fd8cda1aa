#include "engine/media/SoundClip.h"

#include "engine/core/Content.h"
#include "engine/internal/JsonReading.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
using Json = nlohmann::ordered_json;
constexpr double kMaxSeconds = 60;
constexpr double kPiD = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    double attack = 0.005, decay = 0, sustain = 1, release = 0.02;
    // Level at `t` seconds into a tone of `len` seconds.
    double at(double t, double len) const {
        double level;
        if (attack > 0 && t < attack)
            level = t / attack;
        else if (decay > 0 && t < attack + decay)
            level = 1 - (1 - sustain) * (t - attack) / decay;
        else
            level = sustain;
        double left = len - t;
        if (release > 0 && left < release) level *= std::max(0.0, left / release);
        return level;
    }
};

struct Tone {
    double start = 0, length = 0, from = 440, to = 440; // from = 0: a rest
};

struct Part {
    Wave wave = Wave::Sine;
    bool heldNoise = false; // noise that changes at `frequency` instead of every sample
    double duty = 0.5, volume = 1;
    Envelope env;
    std::vector<Tone> tones;
};

// "A4", "C#3", "Bb2" to Hz; 0 for no match.
double pitchOf(const std::string& s) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (s.size() < 2) return 0;
    char l = s[0];
    if (l < 'A' || l > 'G') return 0;
    int semis = base[l - 'A'];
    size_t i = 1;
    if (s[i] == '#') {
        ++semis;
        ++i;
    } else if (s[i] == 'b') {
        --semis;
        ++i;
    }
    if (i >= s.size()) return 0;
    char* end = nullptr;
    long oct = std::strtol(s.c_str() + i, &end, 10);
    if (*end != '\0' || oct < 0 || oct > 8) return 0;
    int midi = static_cast<int>(12 * (oct + 1)) + semis;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Reads the parts of a sound definition; a bad value is thrown as a JsonRefusal.
class Reader {
public:
    // `j[key]` into `out` when it is there; it must lie from `lo` to `hi`.
    void number(const Json& j, const char* key, double& out, double lo, double hi, const std::string& where) {
        if (!j.contains(key)) return;
        if (!isFiniteNumber(j[key]) || j[key].get<double>() < lo || j[key].get<double>() > hi)
            throw JsonRefusal{where + "." + key, "needs a number from " + trim(lo) + " to " + trim(hi)};
        out = j[key].get<double>();
    }
    // As a stream writes it: six significant digits, no trailing zeros.
    static std::string trim(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }

    void part(const Json& j, Part& p, double clipTempo, const std::string& where) {
        if (!j.is_object()) throw JsonRefusal{where, "needs to be an object with a \"wave\""};
        static const char* waves[] = {"sine", "square", "triangle", "saw", "noise"};
        std::string w = j.contains("wave") && j["wave"].is_string() ? j["wave"].get<std::string>() : "";
        bool found = false;
        for (int i = 0; i < 5; ++i)
            if (w == waves[i]) {
                p.wave = static_cast<Wave>(i);
                found = true;
            }
        if (!found) throw JsonRefusal{where + ".wave", "needs one of sine, square, triangle, saw, noise"};
        double start = 0, freq = 440, tempo = clipTempo;
        p.heldNoise = p.wave == Wave::Noise && j.contains("frequency");
        number(j, "start", start, 0, kMaxSeconds, where);
        number(j, "frequency", freq, 1, 20000, where);
        number(j, "attack", p.env.attack, 0, 10, where);
        number(j, "decay", p.env.decay, 0, 10, where);
        number(j, "sustain", p.env.sustain, 0, 1, where);
        number(j, "release", p.env.release, 0, 10, where);
        number(j, "duty", p.duty, 0.01, 0.99, where);
        number(j, "volume", p.volume, 0, 4, where);
        number(j, "tempo", tempo, 10, 600, where);
        double sweep = freq;
        number(j, "sweepTo", sweep, 1, 20000, where);

        if (j.contains("notes")) {
            if (j.contains("duration") || j.contains("sweepTo"))
                throw JsonRefusal{
                    where, "takes either \"notes\" or a single tone (\"duration\", \"sweepTo\"), not both"};
            const Json& n = j["notes"];
            if (!n.is_array() || n.empty())
                throw JsonRefusal{where + ".notes", "needs a list of [pitch, beats]"};
            if (n.size() > SoundClip::kMaxNotes)
                throw JsonRefusal{where + ".notes",
                                  "has more than " + std::to_string(SoundClip::kMaxNotes) + " notes"};
            double t = start, beat = 60.0 / tempo;
            for (size_t i = 0; i < n.size(); ++i) {
                std::string nw = where + ".notes[" + std::to_string(i) + "]";
                if (!n[i].is_array() || n[i].size() != 2 || !isFiniteNumber(n[i][1]) ||
                    n[i][1].get<double>() <= 0)
                    throw JsonRefusal{nw, "needs [pitch, beats] with beats above 0"};
                double hz = 0;
                const Json& pj = n[i][0];
                if (pj.is_string() && (pj == "-" || pj == "rest"))
                    hz = 0;
                else if (pj.is_string() && (hz = pitchOf(pj.get<std::string>())) > 0) {
                } else if (isFiniteNumber(pj) && pj.get<double>() >= 1 && pj.get<double>() <= 20000)
                    hz = pj.get<double>();
                else
                    throw JsonRefusal{nw, "needs a pitch like \"A4\", \"F#3\" or \"Bb2\", a frequency in Hz, "
                                          "or \"-\" for a rest"};
                double len = n[i][1].get<double>() * beat;
                if (hz > 0) p.tones.push_back({t, len, hz, hz});
                t += len;
            }
            if (t > kMaxSeconds) throw JsonRefusal{where + ".notes", "lasts more than 60 seconds"};
            return;
        }
        double dur = 0;
        if (!j.contains("duration"))
            throw JsonRefusal{where + ".duration", "needs a length in seconds (or give \"notes\")"};
        number(j, "duration", dur, 0.001, kMaxSeconds, where);
        if (start + dur > kMaxSeconds) throw JsonRefusal{where, "ends more than 60 seconds into the sound"};
        p.tones.push_back({start, dur, freq, sweep});
    }
};

// The correction that rounds off a jump of 2 (from -1 to +1) at phase 0 of a wave whose phase
// advances by `dt` per sample: without it the jump's overtones beyond half the sample rate fold
// back as a fizz and as lines that follow no note (PolyBLEP: a two-sample polynomial step).
double polyBlep(double phase, double dt) {
    if (phase < dt) {
        double t = phase / dt;
        return t + t - t * t - 1;
    }
    if (phase > 1 - dt) {
        double t = (phase - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

void render(const Part& p, uint32_t seed, std::vector<double>& out) {
    const double sr = SoundClip::kSampleRate;
    uint32_t rng = seed * 2654435761u + 1013904223u;
    auto noise = [&rng] {
        rng = rng * 1664525u + 1013904223u;
        return static_cast<double>(rng >> 8) / static_cast<double>(1u << 23) - 1.0;
    };
    for (const Tone& t : p.tones) {
        auto first = static_cast<size_t>(std::llround(t.start * sr));
        auto count = static_cast<size_t>(std::llround(t.length * sr));
        if (out.size() < first + count) out.resize(first + count, 0.0);
        double phase = 0, held = noise();
        double before = 0,
               next = p.heldNoise ? noise() : 0; // held noise: the value it came from and the one it goes to
        double ratio = t.to / t.from;
        for (size_t i = 0; i < count; ++i) {
            double u = static_cast<double>(i) / sr;
            double f =
                ratio == 1 ? t.from : t.from * std::pow(ratio, u / t.length); // sweeps glide evenly in pitch
            double s = 0, dt = f / sr;
            switch (p.wave) {
            case Wave::Sine:
                s = std::sin(2 * kPiD * phase);
                break;
            case Wave::Square: {
                // Up at phase 0, down at the duty; less than half up leaves an offset that is taken out.
                double down = phase - p.duty;
                s = (phase < p.duty ? 1 : -1) + polyBlep(phase, dt) -
                    polyBlep(down < 0 ? down + 1 : down, dt);
                s -= 2 * p.duty - 1;
                break;
            }
            case Wave::Triangle:
                s = 4 * std::abs(phase - 0.5) - 1;
                break;
            case Wave::Saw:
                s = 2 * phase - 1 - polyBlep(phase, dt);
                break;
            case Wave::Noise:
                if (!p.heldNoise) {
                    s = noise();
                    break;
                }
                // Each change of value is a jump too, rounded off on both sides like a square's.
                s = held + 0.5 * (phase < dt ? held - before : next - held) * polyBlep(phase, dt);
                break;
            }
            phase += dt;
            if (phase >= 1) {
                phase -= std::floor(phase);
                if (p.heldNoise) {
                    before = held;
                    held = next;
                    next = noise();
                }
            }
            out[first + i] += s * p.env.at(u, t.length) * p.volume;
        }
    }
}
} // namespace

float SoundClip::peak() const {
    int m = 0;
    for (int16_t s : samples_)
        m = std::max(m, std::abs(static_cast<int>(s)));
    return static_cast<float>(m) / 32767.0f;
}

Result<std::shared_ptr<const SoundClip>> SoundClip::synthesize(std::string_view text,
                                                               const std::string& name) {
    using R = Result<std::shared_ptr<const SoundClip>>;
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return R::failure("is not valid JSON");
    if (auto twice = duplicateKey(text)) return R::failure(*twice + ": the key is given twice");
    if (!j.is_object()) return R::failure("needs to be a JSON object with \"parts\"");
    Reader rd;
    double volume = 1, tempo = 120;
    std::vector<double> mix;
    try {
        rd.number(j, "volume", volume, 0, 4, "clip");
        rd.number(j, "tempo", tempo, 10, 600, "clip");
        if (!j.contains("parts") || !j["parts"].is_array() || j["parts"].empty() || j["parts"].size() > 16)
            throw JsonRefusal{"parts", "needs a list of 1 to 16 parts"};
        for (size_t i = 0; i < j["parts"].size(); ++i) {
            Part p;
            rd.part(j["parts"][i], p, tempo, "parts[" + std::to_string(i) + "]");
            render(p, static_cast<uint32_t>(i + 1), mix);
        }
    } catch (const JsonRefusal& r) {
        return R::failure(r.message());
    }
    if (mix.size() > static_cast<size_t>(kMaxSeconds * kSampleRate))
        return R::failure("lasts more than 60 seconds");
    // Parts that add up beyond full scale are turned down together to just under it rather than
    // cut off at the top (the crunch of a clamped wave); a clip within full scale keeps its volume.
    double top = 0;
    for (double v : mix)
        top = std::max(top, std::abs(v * volume));
    double gain = top > kPeakCeiling ? volume * kPeakCeiling / top : volume;
    std::vector<int16_t> samples(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        double v = std::clamp(mix[i] * gain, -1.0, 1.0);
        samples[i] = static_cast<int16_t>(std::lround(v * 32767));
    }
    return std::make_shared<const SoundClip>(name, std::move(samples));
}

Result<std::shared_ptr<const Asset>> SoundClip::load(const std::filesystem::path& file,
                                                     const std::string& name) {
    using R = Result<std::shared_ptr<const Asset>>;
    auto text = Content::readFile(file, kMaxFileBytes);
    if (!text) return R::failure(text.error());
    auto c = synthesize(text.value(), name);
    if (!c) return R::failure(c.error());
    return std::shared_ptr<const Asset>(c.value());
}
