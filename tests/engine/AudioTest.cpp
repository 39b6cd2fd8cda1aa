// Sound: clips synthesised from definitions, sources that play, stop and end by themselves in
// real time, play-on-awake at the end of the frame, and the listener pause that holds and resumes.
#include "engine/internal/AudioBackend.h"
#include "engine/internal/Trace.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {
// Checks sound from the definition text down to the calls a backend receives. The first tests
// synthesise clips straight from JSON and look at their samples or at the reason for a refusal.
// The fixture then puts one source with a half-second clip into a loaded scene and steps the
// engine by hand. A step of 1/16 s is exact in binary, so eight frames add up to precisely 0.5 s
// and the tests can ask for exact times and name the frame in which a clip ends.
constexpr float kStep = 1.0f / 16.0f;

std::shared_ptr<const SoundClip> synth(const char* json) {
    auto r = SoundClip::synthesize(json, "clip");
    EXPECT_TRUE(r) << r.error();
    return r ? r.value() : nullptr;
}

/// Peak magnitude of the samples between two times.
float peakBetween(const SoundClip& c, double from, double to) {
    int m = 0;
    for (auto i = static_cast<size_t>(from * c.sampleRate()); i < static_cast<size_t>(to * c.sampleRate());
         ++i)
        m = std::max(m, std::abs(static_cast<int>(c.samples().at(i))));
    return static_cast<float>(m) / 32767.0f;
}

TEST(SoundClipTest, AToneLastsItsDurationAndIsHeard) {
    auto c = synth(R"({"volume": 0.8, "parts": [
        {"wave": "square", "duration": 0.5, "frequency": 220, "sweepTo": 110, "attack": 0.01, "release": 0.1},
        {"wave": "noise", "start": 0.1, "duration": 0.6, "frequency": 2000, "sustain": 0.4, "decay": 0.2}]})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->samples().size(),
              static_cast<size_t>(std::lround(0.7 * SoundClip::kSampleRate))); // the later part's end
    EXPECT_GT(c->peak(), 0.3f);
    EXPECT_LE(c->peak(), 1.0f);
    EXPECT_EQ(c->samples().front(), 0); // the attack starts from silence
}

TEST(SoundClipTest, NotesFollowTheTempoAndRestsAreSilent) {
    auto c = synth(
        R"({"tempo": 120, "parts": [{"wave": "triangle", "notes": [["C4", 1], ["-", 1], ["A4", 0.5], [330, 0.5]]}]})");
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->length(), 1.5);
    EXPECT_GT(peakBetween(*c, 0.1, 0.4), 0.5f);
    EXPECT_EQ(peakBetween(*c, 0.5, 1.0), 0.0f);
    EXPECT_GT(peakBetween(*c, 1.1, 1.4), 0.5f);

    // The same definition gives the same samples, noise included.
    const char* noisy = R"({"parts": [{"wave": "noise", "duration": 0.1}]})";
    EXPECT_EQ(synth(noisy)->samples(), synth(noisy)->samples());
}

TEST(SoundClipTest, BadDefinitionsAreRefusedWithTheFaultNamed) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"parts": []})", "parts: needs"},
        {R"({"parts": [{"wave": "sin", "duration": 1}]})", "parts[0].wave"},
        {R"({"parts": [{"wave": "sine"}]})", "parts[0].duration"},
        {R"({"parts": [{"wave": "sine", "duration": 1, "sustain": 2}]})", "parts[0].sustain"},
        {R"({"parts": [{"wave": "sine", "notes": [["H4", 1]]}]})", "parts[0].notes[0]"},
        {R"({"parts": [{"wave": "sine", "notes": [["A4", 1]], "duration": 1}]})", "not both"},
        {R"({"parts": [{"wave": "sine", "duration": 61}]})", "parts[0].duration"},
        {R"({"parts": [{"wave": "sine", "start": 50, "duration": 50}]})", "ends more than 60 seconds"},
        {"[1]", "JSON object"},
    };
    std::string manyNotes = R"({"parts": [{"wave": "sine", "notes": [)";
    for (int i = 0; i < 10001; ++i)
        manyNotes += std::string(i ? "," : "") + R"(["A4", 0.001])";
    manyNotes += "]}]}";
    auto many = SoundClip::synthesize(manyNotes, "bad");
    ASSERT_FALSE(many);
    EXPECT_NE(many.error().find("parts[0].notes: has more than 10000 notes"), std::string::npos)
        << many.error();
    for (const Case& k : cases) {
        auto r = SoundClip::synthesize(k.json, "bad");
        ASSERT_FALSE(r) << k.json;
        EXPECT_NE(r.error().find(k.message), std::string::npos) << r.error();
    }
}

/// The level of `hz` in the samples (a single bin of a Fourier sum), 1 for a full-scale sine.
double levelAt(const std::vector<int16_t>& s, double hz) {
    double re = 0, im = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double a = 2 * 3.14159265358979323846 * hz * static_cast<double>(i) / SoundClip::kSampleRate;
        re += s[i] * std::cos(a);
        im += s[i] * std::sin(a);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(s.size()) / 32767.0;
}

double mean(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s)
        sum += v;
    return sum / static_cast<double>(s.size()) / 32767.0;
}

TEST(SoundContentTest, EverySoundOfTheGameRendersAudiblyUnderFullScaleWithoutOffset) {
    Content c(Content::defaultRoot());
    c.addKind<SoundClip>("sounds", {".json"}, &SoundClip::load);
    auto names = c.list(typeid(SoundClip));
    EXPECT_GT(names.size(), 20u);
    for (auto& n : names) {
        auto clip = c.get<SoundClip>(n);
        ASSERT_TRUE(clip) << clip.error();
        const auto& s = clip.value()->samples();
        EXPECT_GT(clip.value()->peak(), 0.1f) << n;
        EXPECT_LE(clip.value()->peak(), SoundClip::kPeakCeiling + 0.0001) << n << " reaches full scale";
        EXPECT_LT(std::abs(mean(s)), 0.01) << n << " sits off the middle";
    }
}

// The clips the game's sources loop (hums, whirrs, the music) join their end to their start: no
// step at the seam larger than the clip's own between neighbouring samples, and no tone dips in
// level around it (a fade at each end flutters at every turn of the loop).
TEST(SoundContentTest, EveryLoopedSoundJoinsItsEndToItsStartWithoutAStepOrADip) {
    std::set<std::string> looped;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object() && j.value("type", "") == "AudioSource" && j.value("loop", false))
            looped.insert(j.value("clip", ""));
        if (j.is_structured())
            for (const auto& child : j)
                walk(child);
    };
    for (const char* folder : {"scenes", "templates"})
        for (const auto& f : std::filesystem::directory_iterator(Content::defaultRoot() / folder))
            walk(nlohmann::json::parse(std::ifstream(f.path())));
    EXPECT_GE(looped.size(), 5u) << "the hums, the whirr, the shark and the music";
    Content c(Content::defaultRoot());
    c.addKind<SoundClip>("sounds", {".json"}, &SoundClip::load);
    for (const std::string& name : looped) {
        auto clip = c.get<SoundClip>(name);
        ASSERT_TRUE(clip) << name << ": " << clip.error();
        const auto& s = clip.value()->samples();
        ASSERT_GT(s.size(), 4410u) << name;
        int step = 0;
        for (size_t i = 0; i + 1 < s.size(); ++i)
            step = std::max(step, std::abs(s[i + 1] - s[i]));
        EXPECT_LE(std::abs(s.front() - s.back()), step) << name << ": a step at the seam";
        auto rms = [&](size_t from, size_t n) {
            double sum = 0;
            for (size_t i = 0; i < n; ++i) {
                double v = s[(from + i) % s.size()];
                sum += v * v;
            }
            return std::sqrt(sum / static_cast<double>(n));
        };
        // A tune's rests are its rhythm; a tone (a hum, a whirr) keeps its level through the seam.
        auto definition =
            nlohmann::json::parse(std::ifstream(Content::defaultRoot() / "sounds" / (name + ".json")));
        bool tune = false;
        for (const auto& part : definition["parts"])
            tune = tune || part.contains("notes");
        const size_t around = 441; // 10 ms either side of the seam
        if (!tune) {
            EXPECT_GT(rms(s.size() - around, 2 * around), 0.8 * rms(0, s.size()))
                << name << ": a dip at the seam";
        }
    }
}

TEST(SoundClipTest, PartsAddingUpBeyondFullScaleAreTurnedDownWholeNotClipped) {
    auto one = synth(R"({"parts": [{"wave": "sine", "duration": 0.2, "frequency": 441}]})");
    auto two = synth(R"({"volume": 1.5, "parts": [{"wave": "sine", "duration": 0.2, "frequency": 441},
        {"wave": "sine", "duration": 0.2, "frequency": 441}]})");
    auto quiet = synth(R"({"volume": 0.5, "parts": [{"wave": "sine", "duration": 0.2, "frequency": 441}]})");
    ASSERT_TRUE(one && two && quiet);
    EXPECT_NEAR(one->peak(), SoundClip::kPeakCeiling, 0.001);
    EXPECT_EQ(two->samples(), one->samples()) << "three times too loud: the same wave, just under full scale";
    EXPECT_NEAR(quiet->peak(), 0.5, 0.001) << "a clip within full scale keeps its volume";
}

TEST(SoundClipTest, SquareAndSawWavesAreBandLimitedAndCarryNoOffset) {
    // 3100 Hz: a plain square's or saw's 13th and 15th overtones fold back below half the sample
    // rate to 3800 and 2400 Hz, where no note of the wave lies.
    struct Case {
        const char* wave;
        double duty;
    };
    for (Case k : {Case{"square", 0.5}, Case{"square", 0.2}, Case{"saw", 0.5}}) {
        std::string def = std::string(R"({"volume": 0.5, "parts": [{"wave": ")") + k.wave +
                          R"(", "duration": 1, "frequency": 3100, "attack": 0, "release": 0, "duty": )" +
                          std::to_string(k.duty) + "}]}";
        auto c = synth(def.c_str());
        ASSERT_TRUE(c);
        double fundamental = levelAt(c->samples(), 3100);
        EXPECT_GT(fundamental, 0.2) << k.wave;
        for (double alias : {2400.0, 3800.0})
            EXPECT_LT(levelAt(c->samples(), alias), fundamental / 300)
                << k.wave << " " << k.duty << " at " << alias;
        EXPECT_LT(std::abs(mean(c->samples())), 0.001) << k.wave << " " << k.duty;
    }
}

struct AudioTest : testing::Test {
    TempDir content;
    std::unique_ptr<Engine> e;
    std::vector<std::string> sounds;
    AudioSource* src = nullptr;

    void SetUp() override {
        content.write("sounds/Beep.json",
                      R"({"parts": [{"wave": "sine", "duration": 0.5, "frequency": 880}]})");
        EngineConfig cfg;
        cfg.step = kStep;
        cfg.contentRoot = content.path();
        e = makeEngine(cfg);
        e->trace().listener = [this](const Trace::Json& j) {
            if (j["ev"] == "sound")
                sounds.push_back(j["path"].get<std::string>() + ":" + j["clip"].get<std::string>());
        };
        auto clip = e->content().get<SoundClip>("Beep");
        ASSERT_TRUE(clip) << clip.error();
        loadScene(*e, [&](Scene& s) {
            src = s.createObject("Speaker")->addComponent<AudioSource>();
            src->clip = clip.value();
        });
    }
    AudioSystem& audio() { return e->audio(); }
};

TEST_F(AudioTest, ASourcePlaysItsClipOnceAndStopsAtItsEnd) {
    src->play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(sounds, (std::vector<std::string>{"Speaker:Beep"}));
    e->runFrames(7);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_DOUBLE_EQ(src->time(), 7 * kStep);
    e->runFrames(1); // 0.5 s: the clip has run out
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio().playingCount(), 0u);

    src->loop = true;
    src->play();
    // 3 s is 48 frames, six times through the clip.
    e->runSeconds(3);
    EXPECT_TRUE(src->isPlaying());
    src->stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, SoundRunsInRealTimeWhateverTheTimeScale) {
    e->time().setTimeScale(0);
    src->play();
    e->runSeconds(0.5);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, TheListenerPauseHoldsEverySourceWhereItWasAndResumesFromThere) {
    src->play();
    e->runSeconds(0.25);
    audio().setPaused(true);
    AudioSource* late = e->scene().createObject("Late")->addComponent<AudioSource>();
    late->clip = src->clip;
    late->play(); // started while paused: it waits too
    e->runSeconds(2);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_DOUBLE_EQ(src->time(), 0.25);
    EXPECT_TRUE(late->isPlaying());
    EXPECT_DOUBLE_EQ(late->time(), 0.0);

    audio().setPaused(false);
    // The first source needs just this 0.25 s to reach 0.5 and end; the late one, which waited at
    // 0, is now halfway.
    e->runSeconds(0.25);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(late->isPlaying());
    EXPECT_DOUBLE_EQ(late->time(), 0.25);
}

TEST_F(AudioTest, ASourceThatIgnoresTheListenerPausePlaysOnThroughIt) {
    AudioSource* click = e->scene().createObject("Pause")->addComponent<AudioSource>();
    click->clip = src->clip;
    click->ignoreListenerPause = true;
    src->play();
    click->play(); // the pause button's click, then the pause
    audio().setPaused(true);
    e->runSeconds(0.25);
    EXPECT_DOUBLE_EQ(click->time(), 0.25);
    EXPECT_DOUBLE_EQ(src->time(), 0.0);
    e->runSeconds(0.25);
    EXPECT_FALSE(click->isPlaying()) << "over before the game resumes";
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsAtTheEndOfTheFrameUnlessTheSourceWasSwitchedOff) {
    GameObject tmpl("Splash");
    auto* ts = tmpl.addComponent<AudioSource>();
    ts->clip = src->clip;
    ts->playOnAwake = true;

    GameObject* heard = e->scene().instantiate(tmpl);
    GameObject* muted = e->scene().instantiate(tmpl);
    // Switched off after it was created but before the frame ends, which is when play-on-awake
    // takes effect.
    muted->getComponent<AudioSource>()->setEnabled(false);
    EXPECT_TRUE(sounds.empty());
    e->runFrames(1);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Splash:Beep"}));
    EXPECT_TRUE(heard->getComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(muted->getComponent<AudioSource>()->isPlaying());

    heard->setActive(false); // deactivating stops it
    EXPECT_FALSE(heard->getComponent<AudioSource>()->isPlaying());
}

TEST_F(AudioTest, MisuseIsLoggedAndNothingPlays) {
    src->setEnabled(false);
    src->play();
    src->setEnabled(true);
    src->clip = nullptr;
    src->play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(e->log().errorCount(), 1); // the missing clip; the disabled source is a warning
}

/// Writes down what the audio system asks of its backend.
class RecordingBackend : public AudioBackend {
public:
    std::vector<std::string>* out;
    explicit RecordingBackend(std::vector<std::string>* o) : out(o) {}
    void start(uint64_t v, const std::shared_ptr<const SoundClip>& c, double, float vol, bool,
               bool ignoresPause) override {
        out->push_back("start " + std::to_string(v) + " " + c->name() + " " + std::to_string(vol) +
                       (ignoresPause ? " through the pause" : ""));
    }
    void stop(uint64_t v) override { out->push_back("stop " + std::to_string(v)); }
    void setVolume(uint64_t v, float vol) override {
        out->push_back("volume " + std::to_string(v) + " " + std::to_string(vol));
    }
    void setPaused(bool p) override { out->push_back(p ? "pause" : "resume"); }
};

TEST_F(AudioTest, TheBackendHearsStartsStopsVolumeChangesAndThePause) {
    std::vector<std::string> calls;
    audio().setBackend(std::make_unique<RecordingBackend>(&calls));
    src->play();
    src->volume = 0.5f;
    e->runFrames(1);
    audio().setPaused(true);
    audio().setPaused(false);
    src->play(); // again from the start: a new voice
    src->stop();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"resume", "start 1 Beep 1.000000", "volume 1 0.500000", "pause",
                                        "resume", "stop 1", "start 2 Beep 0.500000", "stop 2"}));
}

TEST_F(AudioTest, TheSameClipStartedTwiceInOneFrameSoundsOnceUntilItsLastSourceStops) {
    std::vector<std::string> calls;
    audio().setBackend(std::make_unique<RecordingBackend>(&calls));
    calls.clear();
    // Two shots popping each other: each puts up a pop with the same clip in the same frame.
    AudioSource* other = e->scene().createObject("Pop")->addComponent<AudioSource>();
    other->clip = src->clip;
    other->volume = 0.5f;
    other->play();
    src->play();
    src->play(); // asked twice by the same source: still the one start
    EXPECT_TRUE(other->isPlaying() && src->isPlaying());
    EXPECT_EQ(audio().playingCount(), 2u);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 1 Beep 0.500000", "volume 1 1.000000"}))
        << "one voice, as loud as the louder source";
    EXPECT_EQ(sounds, (std::vector<std::string>{"Pop:Beep", "Speaker:Beep", "Speaker:Beep"}))
        << "the trace still has every start";

    calls.clear();
    src->stop();
    EXPECT_EQ(calls, (std::vector<std::string>{"volume 1 0.500000"})) << "the other source still plays on it";
    e->runFrames(1);
    src->play(); // a frame later: a voice of its own
    other->stop();
    EXPECT_EQ(calls, (std::vector<std::string>{"volume 1 0.500000", "start 2 Beep 1.000000", "stop 1"}));

    calls.clear();
    AudioSource* soft = e->scene().createObject("Soft")->addComponent<AudioSource>();
    soft->clip = src->clip;
    soft->volume = 0.25f;
    soft->play(); // joins the louder voice of this frame
    src->stop();
    e->runFrames(1);
    EXPECT_TRUE(soft->isPlaying());
    EXPECT_EQ(calls, (std::vector<std::string>{"volume 2 0.250000"})) << "the louder source left";
    soft->stop();

    calls.clear();
    AudioSource* click = e->scene().createObject("Pause")->addComponent<AudioSource>();
    click->clip = src->clip;
    click->ignoreListenerPause = true;
    click->play();
    EXPECT_EQ(calls, (std::vector<std::string>{"start 3 Beep 1.000000 through the pause"}))
        << "a source that plays through the pause does not share a held voice";
    click->stop(); // before the calls' list goes
}

TEST_F(AudioTest, TheSwitchesSilenceMusicOrEffectsAtOnceWhilePlayingGoesOn) {
    std::vector<std::string> calls;
    audio().setBackend(std::make_unique<RecordingBackend>(&calls));
    AudioSource* tune = e->scene().createObject("Tune")->addComponent<AudioSource>();
    tune->clip = src->clip;
    tune->loop = true;
    tune->music = true;
    tune->play();
    src->play();
    calls.clear();

    audio().setMusicOn(false); // heard no more from this moment, the effect untouched
    EXPECT_EQ(calls, (std::vector<std::string>{"volume 1 0.000000"}));
    e->runSeconds(0.25);
    EXPECT_TRUE(tune->isPlaying()); // it plays on, unheard, and the game sees no change
    EXPECT_DOUBLE_EQ(tune->time(), 0.25);
    tune->volume = 0.5f; // a volume change while off stays unheard
    e->runFrames(1);
    EXPECT_EQ(calls.size(), 1u);

    audio().setEffectsOn(false);
    src->play(); // an effect started while effects are off starts silent, and is traced as ever
    audio().setMusicOn(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"volume 1 0.000000", "volume 2 0.000000", "stop 2",
                                               "start 3 Beep 0.000000", "volume 1 0.500000"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"Tune:Beep", "Speaker:Beep", "Speaker:Beep"}));
    audio().setEffectsOn(true);
    EXPECT_EQ(calls.back(), "volume 3 1.000000");
    e.reset(); // its sounds stop while the list of calls is still there
}
} // namespace
