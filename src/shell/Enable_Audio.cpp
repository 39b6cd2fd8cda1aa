#include "shell/Enable_Audio.h"

#include "engine/AudioSystem.h"
#include "engine/Scene.h"

void Enable_Audio::start() {
    scene().audio().setPaused(false);
}
