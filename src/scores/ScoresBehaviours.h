#pragma once
// The high-score behaviour classes, for scene files.
class Registry;

/// Registers every high-score behaviour by name.
void registerScoresBehaviours(Registry& registry);
