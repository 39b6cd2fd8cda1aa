#include "shell/initializeAdMob.h"

#include "engine/core/Time.h"
#include "engine/platform/AdService.h"
#include "engine/scene/Scene.h"

void initializeAdMob::start() {
    scene().time().setTargetFrameRate(60);
    scene().ads().initialize([](const AdInitStatus&) {});
}

void initializeAdMob::describe(Describe<initializeAdMob>&) {}
