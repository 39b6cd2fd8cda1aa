#pragma once
// The one vibration rule of the game: the device vibrates unless the player switched it off
// ("VibrationDisabled" is 0 or absent).
class Scene;

/// Vibrates once, unless vibration is switched off in the settings.
void vibrateIfEnabled(Scene& scene);
/// True while the player has vibration on.
bool vibrationEnabled(Scene& scene);
