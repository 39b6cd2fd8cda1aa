#include "pirate/DeathSounds.h"

#include "engine/media/AudioSource.h"
#include "engine/scene/GameObject.h"

void DeathSounds::playSound(int type) {
    AudioSource* source = gameObject().getComponent<AudioSource>();
    if (!source) return;
    source->clip = type != 0 ? cannonHit : sharkHit;
    source->play();
}

void DeathSounds::describe(Describe<DeathSounds>& d) {
    d.GAME_FIELD(cannonHit).GAME_FIELD(sharkHit).GAME_OP(playSound);
}
