/*
 * Adds seven behaviour classes, from the pirate's contact rules to the waves, to the registry
 * passed in; registerPirateBehaviours names the same seven in its longer list.
 */
#include "pirate/EndGameBehaviours.h"

#include "engine/TypeDesc.h"
#include "pirate/DeathSounds.h"
#include "pirate/PanelPoints.h"
#include "pirate/Pirate.h"
#include "pirate/Pirate_Sound_Delay.h"
#include "pirate/RandomWaves.h"
#include "pirate/Ship_Foam_Offset.h"
#include "pirate/Show_EndGame.h"

void registerEndGameBehaviours(Registry& r) {
    r.add<Pirate>().add<DeathSounds>().add<Show_EndGame>().add<PanelPoints>().add<Pirate_Sound_Delay>();
    r.add<Ship_Foam_Offset>().add<RandomWaves>();
}
