#include "common/Vibration.h"

#include "engine/Device.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"

bool vibrationEnabled(Scene& scene) {
    return scene.prefs().getInt("VibrationDisabled", 0) == 0;
}

void vibrateIfEnabled(Scene& scene) {
    if (vibrationEnabled(scene)) scene.device().vibrate();
}
