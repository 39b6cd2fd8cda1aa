#pragma once
// The player's two sound switches, kept in the preference store like vibration: "MusicDisabled"
// and "SoundEffectsDisabled", 0 or absent meaning on. The audio service does the silencing; these
// keep it and the store in step.
class AudioSystem;
class PreferenceStore;

/// True while the player has the music on.
bool musicEnabled(PreferenceStore& prefs);
/// True while the player has the sound effects on.
bool effectsEnabled(PreferenceStore& prefs);
/// Stores one switch and applies it to the audio service at once.
void setMusicEnabled(PreferenceStore& prefs, AudioSystem& audio, bool on);
void setEffectsEnabled(PreferenceStore& prefs, AudioSystem& audio, bool on);
/// Applies both stored switches to the audio service (at start-up).
void applySoundSwitches(PreferenceStore& prefs, AudioSystem& audio);
