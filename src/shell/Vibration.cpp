#include "shell/Vibration.h"

#include "common/Vibration.h"
#include "engine/AudioSource.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"

void Vibration::start() {
    show(vibrationEnabled(scene()));
}

void Vibration::toggleVibration() {
    bool wasOn = vibrationEnabled(scene());
    scene().prefs().setInt("VibrationDisabled", wasOn ? 1 : 0);
    if (AudioSource* sound = gameObject().getComponent<AudioSource>()) sound->play();
    show(!wasOn);
    // Switched on: one buzz as confirmation (the setting is already on, so the rule lets it through).
    if (!wasOn) vibrateIfEnabled(scene());
}

void Vibration::show(bool on) {
    if (Image* image = gameObject().getComponent<Image>()) image->sprite = on ? vibrationOn : vibrationOff;
}

void Vibration::describe(Describe<Vibration>& d) {
    d.FIELD(vibrationOn).FIELD(vibrationOff).OP(toggleVibration);
}
