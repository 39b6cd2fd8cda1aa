#pragma once
// The hazards' behaviour classes (spawner, cannon balls, mines, wood), for scene files.
class Registry;

/// Registers every hazard behaviour by name.
void registerHazardBehaviours(Registry& registry);
