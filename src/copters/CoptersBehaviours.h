#pragma once
// The copters duel's behaviour classes, for scene files.
class Registry;

/// Registers every duel behaviour by name.
void registerCoptersBehaviours(Registry& registry);
