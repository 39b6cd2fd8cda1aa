#include "shell/Enable_Audio.h"

#include "engine/media/AudioSystem.h"
#include "engine/scene/Scene.h"

void Enable_Audio::start() {
    scene().audio().setPaused(false);
}
