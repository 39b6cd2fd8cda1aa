#pragma once
// The sound service: every playing source, the listener pause and the backend that is heard.
// Playback positions advance by the frame's real (unscaled) step at the end of each frame, so a
// non-looping source stops being "playing" once its clip's length has run, the same in a window
// and headless. The listener pause holds every source where it is (also sources started while
// paused) and resuming lets them go on from there.
#include "engine/core/Handle.h"
#include "engine/scene/EngineSystem.h"

#include <memory>
#include <vector>

class AudioBackend;
class AudioSource;
class SoundClip;
class Scene;

/// Sound sources, the listener pause and the audio backend.
class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    /// Pauses (true) or resumes (false) every sound at the listener.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    /// Replaces the backend (the window build's mixer); the sounds playing now are not moved over.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    /// Sources playing now.
    size_t playingCount() const { return playing_.size(); }

    void endFrame(Scene& scene) override;

    // Used by AudioSource.
    void play(AudioSource& s);
    void stop(AudioSource& s);
    void playOnAwake(AudioSource& s);

private:
    struct Voice {
        Ref<AudioSource> source;
        uint64_t id;
        std::shared_ptr<const SoundClip> clip; // the clip it started with, whatever the source holds now
    };
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> playing_;
    std::vector<Ref<AudioSource>> awake_;
    bool paused_ = false;
    uint64_t nextVoice_ = 1;
};
