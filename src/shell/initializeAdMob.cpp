/*
 * Does its work once, in start; the callback ignores the status and describe exposes nothing.
 */
#include "shell/initializeAdMob.h"

#include "engine/AdService.h"
#include "engine/Scene.h"
#include "engine/Time.h"

void initializeAdMob::start() {
    scene().time().setTargetFrameRate(60);
    scene().ads().initialize([](const AdInitStatus&) {});
}

void initializeAdMob::describe(Describe<initializeAdMob>&) {}
