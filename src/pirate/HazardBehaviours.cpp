/*
 * Adds four hazard classes to the registry passed in; registerPirateBehaviours names the same
 * four.
 */
#include "pirate/HazardBehaviours.h"

#include "engine/TypeDesc.h"
#include "pirate/CannonBallScript.h"
#include "pirate/MineBubbles.h"
#include "pirate/ObjCollision.h"
#include "pirate/SpawnObjects.h"

void registerHazardBehaviours(Registry& r) { r.add<SpawnObjects>().add<CannonBallScript>().add<ObjCollision>().add<MineBubbles>(); }
