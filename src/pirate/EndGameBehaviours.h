#pragma once
// The behaviour classes of the pirate's hits and the end of a game, for scene files.
class Registry;

/// Registers every hit and end-of-game behaviour by name.
void registerEndGameBehaviours(Registry& registry);
