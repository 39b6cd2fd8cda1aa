#pragma once
// The shell's behaviour classes, for scene files.
class Registry;

/// Registers every shell behaviour by name.
void registerShellBehaviours(Registry& registry);
