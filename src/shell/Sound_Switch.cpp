#include "shell/Sound_Switch.h"

#include "common/SoundSwitches.h"
#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "shell/Non_Stop_Music.h"

bool Sound_Switch::isOn() {
    return music ? musicEnabled(scene().prefs()) : effectsEnabled(scene().prefs());
}

void Sound_Switch::onEnable() {
    show(isOn());
}

void Sound_Switch::toggleSound() {
    bool on = !isOn();
    if (music) {
        setMusicEnabled(scene().prefs(), scene().audio(), on);
        // Back on: the menu music starts again from its beginning.
        if (Non_Stop_Music* tune = Non_Stop_Music::Instance(); tune && on)
            if (auto* source = tune->gameObject().getComponent<AudioSource>()) source->play();
    } else {
        setEffectsEnabled(scene().prefs(), scene().audio(), on);
    }
    if (AudioSource* sound = gameObject().getComponent<AudioSource>()) sound->play();
    show(on);
}

void Sound_Switch::show(bool on) {
    if (Image* image = gameObject().getComponent<Image>()) image->sprite = on ? switchOn : switchOff;
}

void Sound_Switch::describe(Describe<Sound_Switch>& d) {
    d.FIELD(music).FIELD(switchOn).FIELD(switchOff).OP(toggleSound);
}
