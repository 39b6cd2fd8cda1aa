#include "common/SoundSwitches.h"

#include "engine/media/AudioSystem.h"
#include "engine/platform/PreferenceStore.h"

namespace {
constexpr const char* kMusicKey = "MusicDisabled";
constexpr const char* kEffectsKey = "SoundEffectsDisabled";
} // namespace

bool musicEnabled(PreferenceStore& prefs) {
    return prefs.getInt(kMusicKey, 0) == 0;
}

bool effectsEnabled(PreferenceStore& prefs) {
    return prefs.getInt(kEffectsKey, 0) == 0;
}

void setMusicEnabled(PreferenceStore& prefs, AudioSystem& audio, bool on) {
    prefs.setInt(kMusicKey, on ? 0 : 1);
    audio.setMusicOn(on);
}

void setEffectsEnabled(PreferenceStore& prefs, AudioSystem& audio, bool on) {
    prefs.setInt(kEffectsKey, on ? 0 : 1);
    audio.setEffectsOn(on);
}

void applySoundSwitches(PreferenceStore& prefs, AudioSystem& audio) {
    audio.setMusicOn(musicEnabled(prefs));
    audio.setEffectsOn(effectsEnabled(prefs));
}
