#include "shell/Sound_Switch.h"

#include "common/SoundSwitches.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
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
    d.GAME_FIELD(music).GAME_FIELD(switchOn).GAME_FIELD(switchOff).GAME_OP(toggleSound);
}
