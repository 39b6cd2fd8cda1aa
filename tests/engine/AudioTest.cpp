// Sound: clips synthesised from definitions, sources that play, stop and end by themselves in
// real time, play-on-awake at the end of the frame, and the listener pause that holds and resumes.
#include "engine/internal/AudioBackend.h"
#include "engine/internal/Trace.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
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

TEST(SoundContentTest, EverySoundOfTheGameRendersAudiblyWithoutClipping) {
    Content c(Content::defaultRoot());
    c.addKind<SoundClip>("sounds", {".json"}, &SoundClip::load);
    auto names = c.list(typeid(SoundClip));
    EXPECT_FALSE(names.empty());
    for (auto& n : names) {
        auto clip = c.get<SoundClip>(n);
        ASSERT_TRUE(clip) << clip.error();
        const auto& s = clip.value()->samples();
        size_t clipped = static_cast<size_t>(
            std::count_if(s.begin(), s.end(), [](int16_t v) { return v == 32767 || v == -32767; }));
        EXPECT_GT(clip.value()->peak(), 0.1f) << n;
        EXPECT_LT(clipped, s.size() / 100 + 1) << n;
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
    e->runSeconds(0.25);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(late->isPlaying());
    EXPECT_DOUBLE_EQ(late->time(), 0.25);
}

TEST_F(AudioTest, PlayOnAwakeStartsAtTheEndOfTheFrameUnlessTheSourceWasSwitchedOff) {
    GameObject tmpl("Splash");
    auto* ts = tmpl.addComponent<AudioSource>();
    ts->clip = src->clip;
    ts->playOnAwake = true;

    GameObject* heard = e->scene().instantiate(tmpl);
    GameObject* muted = e->scene().instantiate(tmpl);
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
    void start(uint64_t v, const std::shared_ptr<const SoundClip>& c, double, float vol, bool) override {
        out->push_back("start " + std::to_string(v) + " " + c->name() + " " + std::to_string(vol));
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
