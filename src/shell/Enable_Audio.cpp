#include "shell/Enable_Audio.h"

#include "engine/AudioSystem.h"

void Enable_Audio::start() { AudioSystem::of(scene()).setPaused(false); }
