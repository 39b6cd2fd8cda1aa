#include "pirate/PirateBehaviours.h"

#include "engine/TypeDesc.h"
#include "pirate/Click_Position_Manager.h"
#include "pirate/EndGameBehaviours.h"
#include "pirate/HazardBehaviours.h"
#include "pirate/Start_Game.h"
#include "pirate/Timer.h"
#include "pirate/Wall.h"

void registerPirateBehaviours(Registry& r) {
    r.add<Click_Position_Manager>().add<Start_Game>().add<Timer>().add<Wall>();
    registerHazardBehaviours(r);
    registerEndGameBehaviours(r);
}
