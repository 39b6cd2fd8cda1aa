#include "copters/DestroyShieldAudio.h"

#include "engine/scene/Scene.h"

namespace {
constexpr float kLifetime = 2;
}

void DestroyShieldAudio::start() {
    scene().remove(&gameObject(), kLifetime);
}

void DestroyShieldAudio::describe(Describe<DestroyShieldAudio>&) {}
