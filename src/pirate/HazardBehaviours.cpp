#include "pirate/HazardBehaviours.h"

#include "engine/TypeDesc.h"

void registerHazardBehaviours(Registry&) {}
