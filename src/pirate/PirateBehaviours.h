#pragma once
// The pirate mode's behaviour classes, for scene files.
class Registry;

/// Registers every pirate-mode behaviour by name.
void registerPirateBehaviours(Registry& registry);
