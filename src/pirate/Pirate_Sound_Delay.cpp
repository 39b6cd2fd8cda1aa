#include "pirate/Pirate_Sound_Delay.h"

#include "engine/media/AudioSource.h"
#include "engine/scene/GameObject.h"

void Pirate_Sound_Delay::start() {
    startRoutine(playLater());
}

Routine Pirate_Sound_Delay::playLater() {
    co_await seconds(delay);
    if (AudioSource* s = gameObject().getComponent<AudioSource>()) s->play();
}

void Pirate_Sound_Delay::describe(Describe<Pirate_Sound_Delay>& d) {
    d.GAME_FIELD(delay);
}
