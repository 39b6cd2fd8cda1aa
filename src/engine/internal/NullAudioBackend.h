#pragma once
// The headless audio backend: nothing is heard. The audio system above it still keeps every
// source's state and playback position, so a headless game behaves like a windowed one.
#include "engine/internal/AudioBackend.h"

/// Plays nothing.
class NullAudioBackend : public AudioBackend {
public:
    void start(uint64_t, const std::shared_ptr<const SoundClip>&, double, float, bool, bool) override {}
    void stop(uint64_t) override {}
    void setVolume(uint64_t, float) override {}
    void setPaused(bool) override {}
};
