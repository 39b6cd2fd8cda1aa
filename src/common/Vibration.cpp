#include "common/Vibration.h"

#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Scene.h"

bool vibrationEnabled(Scene& scene) {
    return scene.prefs().getInt("VibrationDisabled", 0) == 0;
}

void vibrateIfEnabled(Scene& scene) {
    if (vibrationEnabled(scene)) scene.device().vibrate();
}
