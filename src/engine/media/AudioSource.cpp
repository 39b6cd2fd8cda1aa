#include "engine/media/AudioSource.h"

#include "engine/media/AudioSystem.h"
#include "engine/scene/Scene.h"

void AudioSource::play() {
    if (inScene()) scene().audio().play(*this);
}

void AudioSource::stop() {
    if (inScene()) scene().audio().stop(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake) scene().audio().playOnAwake(*this);
}

void AudioSource::onDisable() {
    rt_.awakePending = false;
    stop();
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.name("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .field("music", &AudioSource::music)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
}
