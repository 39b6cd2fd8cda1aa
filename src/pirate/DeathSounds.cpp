/*
 * Puts the chosen clip on this object's one sound source before playing it; without a source the
 * call does nothing.
 */
#include "pirate/DeathSounds.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"

void DeathSounds::playSound(int type) {
    AudioSource* source = gameObject().getComponent<AudioSource>();
    if (!source) return;
    source->clip = type != 0 ? cannonHit : sharkHit;
    source->play();
}

void DeathSounds::describe(Describe<DeathSounds>& d) {
    d.FIELD(cannonHit).FIELD(sharkHit).OP(playSound);
}
