#include "pirate/EndGameBehaviours.h"

#include "engine/TypeDesc.h"

void registerEndGameBehaviours(Registry&) {}
