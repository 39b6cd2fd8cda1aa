// The music and sound-effect switches on the real content: beside the vibration switch on the
// main menu and in both pause menus, stored, applied at once to what is heard (the menu music
// silent at once and started again from its beginning, every other sound silent), and kept
// across a restart of the game.
#include "engine/internal/AudioBackend.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/SoundClip.h"
#include "engine/media/Sprite.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "support/ScriptedGame.h"

#include <gtest/gtest.h>

#include <map>

namespace {
/// What is heard: each voice's clip and the volume it is heard at now.
struct Heard : AudioBackend {
    struct Voice {
        std::string clip;
        float volume;
        bool on;
    };
    std::map<uint64_t, Voice>* voices;
    explicit Heard(std::map<uint64_t, Voice>* v) : voices(v) {}
    void start(uint64_t id, const std::shared_ptr<const SoundClip>& c, double, float vol, bool,
               bool) override {
        (*voices)[id] = {c->name(), vol, true};
    }
    void stop(uint64_t id) override { (*voices)[id].on = false; }
    void setVolume(uint64_t id, float vol) override { (*voices)[id].volume = vol; }
    void setPaused(bool) override {}
};

struct Switches : ScriptedGame {
    std::map<uint64_t, Heard::Voice> voices;
    ~Switches() { game.reset(); } // the game's sounds stop while the voices are still kept
    void startHeard(const std::string& script, const std::string& scene = "") {
        voices.clear();
        ASSERT_TRUE(start(script, scene));
        e().audio().setBackend(std::make_unique<Heard>(&voices)); // before the first frame's sounds
    }
    /// The clips of the voices playing now, with the volume each is heard at.
    std::vector<std::pair<std::string, float>> playing() const {
        std::vector<std::pair<std::string, float>> out;
        for (auto& [id, v] : voices)
            if (v.on) out.emplace_back(v.clip, v.volume);
        return out;
    }
    /// The last voice of this clip started, or null.
    const Heard::Voice* last(const std::string& clip) const {
        const Heard::Voice* found = nullptr;
        for (auto& [id, v] : voices)
            if (v.clip == clip) found = &v;
        return found;
    }
    std::string picture(const std::string& path) { return find(path)->getComponent<Image>()->sprite->name(); }
};

const std::string kMusic = "Canvas/Safe Area/Music";
const std::string kSound = "Canvas/Safe Area/Sound";

TEST(SoundSwitches, TheMainMenuSwitchesSilenceAtOnceAndHoldAcrossARestart) {
    Switches run;
    run.startHeard("0.5 click \"Canvas/Safe Area/Music\"\n"
                   "1.0 click \"Canvas/Safe Area/Music\"\n"
                   "1.5 click \"Canvas/Safe Area/Music\"\n"
                   "2.0 click \"Canvas/Safe Area/Sound\"\n");
    run.until(0.4);
    using Playing = std::vector<std::pair<std::string, float>>;
    EXPECT_EQ(run.playing(), (Playing{{"menu_music", 1.0f}}));
    EXPECT_EQ(run.picture(kMusic + "/Icon"), "icon_music_on");
    EXPECT_EQ(run.picture(kSound + "/Icon"), "icon_sound_on");

    run.until(0.6); // music off: silent at once, the click still heard
    EXPECT_EQ(run.e().prefs().getInt("MusicDisabled"), 1);
    EXPECT_EQ(run.last("menu_music")->volume, 0.0f);
    EXPECT_EQ(run.last("click")->volume, 1.0f);
    EXPECT_EQ(run.picture(kMusic + "/Icon"), "icon_music_off");

    size_t before = run.voices.size();
    run.until(1.1); // on again: the music starts anew, heard
    EXPECT_EQ(run.e().prefs().getInt("MusicDisabled"), 0);
    EXPECT_EQ(run.voices.size(), before + 2) << "a new playing of the music, and the click";
    EXPECT_EQ(run.last("menu_music")->volume, 1.0f);
    EXPECT_TRUE(run.last("menu_music")->on);
    EXPECT_EQ(run.picture(kMusic + "/Icon"), "icon_music_on");

    run.until(2.1); // music off again, then the effects: the click going off is not heard
    EXPECT_EQ(run.e().prefs().getInt("SoundEffectsDisabled"), 1);
    EXPECT_EQ(run.last("click")->volume, 0.0f);
    EXPECT_EQ(run.picture(kSound + "/Icon"), "icon_sound_off");

    // A restart finds both switches as they were left.
    run.game.reset();
    run.startHeard("0.5 click Canvas/Play\n");
    run.until(0.6);
    EXPECT_FALSE(run.e().audio().musicOn());
    EXPECT_FALSE(run.e().audio().effectsOn());
    EXPECT_EQ(run.picture(kMusic + "/Icon"), "icon_music_off");
    EXPECT_EQ(run.picture(kSound + "/Icon"), "icon_sound_off");
    ASSERT_TRUE(run.last("click"));
    EXPECT_EQ(run.last("click")->volume, 0.0f) << "the Play button's click, unheard";
    EXPECT_EQ(run.playing(), (Playing{{"menu_music", 0.0f}}));
    EXPECT_TRUE(run.find("Music")->getComponent<AudioSource>()->isPlaying()) << "the music goes on unheard";
    EXPECT_EQ(run.e().log().errorCount(), 0);
}

TEST(SoundSwitches, BothPauseMenusOfferTheSameTwoSwitches) {
    struct Case {
        const char* scene;
        const char* pause; // the script up to the pause menu
        std::string menu;  // where the switches are
    } cases[] = {
        {"Cannon_Copters", "0.5 click Canvas/GUI/Pause\n", "Canvas/PauseMenu/Panel/"},
        {"Pirate_Survival", "0.3 click Canvas/Start\n0.8 click Canvas/HUD/Pause\n",
         "Canvas/End Menu/Paused/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Switches run;
        run.startHeard(std::string(c.pause) + "1.2 click \"" + c.menu + "Sound\"\n1.6 click \"" + c.menu +
                           "Music\"\n2.0 click \"" + c.menu + "Sound\"\n",
                       c.scene);
        run.until(1.1);
        ASSERT_EQ(run.e().time().timeScale(), 0) << "paused";
        EXPECT_EQ(run.picture(c.menu + "Sound/Icon"), "icon_sound_on");
        run.until(1.3);
        EXPECT_EQ(run.e().prefs().getInt("SoundEffectsDisabled"), 1);
        EXPECT_FALSE(run.e().audio().effectsOn());
        EXPECT_EQ(run.picture(c.menu + "Sound/Icon"), "icon_sound_off");
        for (auto& [clip, volume] : run.playing())
            EXPECT_EQ(volume, 0.0f) << clip << " is silent";
        run.until(1.7);
        EXPECT_EQ(run.e().prefs().getInt("MusicDisabled"), 1);
        EXPECT_EQ(run.picture(c.menu + "Music/Icon"), "icon_music_off");
        run.until(2.1);
        EXPECT_TRUE(run.e().audio().effectsOn());
        EXPECT_EQ(run.e().log().errorCount(), 0);
    }
}
} // namespace
