#include "engine/AudioSource.h"

#include "engine/AudioSystem.h"
#include "engine/Scene.h"

void AudioSource::play() {
    if (inScene()) AudioSystem::of(scene()).play(*this);
}

void AudioSource::stop() {
    if (inScene()) AudioSystem::of(scene()).stop(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake) AudioSystem::of(scene()).playOnAwake(*this);
}

void AudioSource::onDisable() {
    // Cancels a start still queued for the end of the frame; stop returns early for a silent
    // source and would leave it pending.
    rt_.awakePending = false;
    stop();
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.name("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
}
