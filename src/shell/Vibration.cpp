#include "shell/Vibration.h"

#include "common/Vibration.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"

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
    d.GAME_FIELD(vibrationOn).GAME_FIELD(vibrationOff).GAME_OP(toggleVibration);
}
