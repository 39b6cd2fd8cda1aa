#pragma once
// The sound service: every playing source, the listener pause and the backend that is heard.
// Playback positions advance by the frame's real (unscaled) step at the end of each frame, so a
// non-looping source stops being "playing" once its clip's length has run, the same in a window
// and headless. The listener pause holds every source where it is (also sources started while
// paused; not those that ignore it) and resuming lets them go on from there.
//
// The same clip started by several sources in one frame (two shots popping each other, four mines
// of one wave) is heard once, not stacked: the later sources play along on the first one's voice,
// which sounds until the last of them stops and as loud as the loudest of them.
//
// The player's two switches, music and sound effects, are applied here and only here: a source on
// a switched-off side plays on as usual (same position, same trace) but is heard at volume 0 from
// the moment the switch goes off.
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

    /// The music switch: sources marked `music` are heard only while it is on.
    void setMusicOn(bool on);
    bool musicOn() const { return musicOn_; }
    /// The sound-effects switch: every source not marked `music` is heard only while it is on.
    void setEffectsOn(bool on);
    bool effectsOn() const { return effectsOn_; }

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
    /// The volume the backend plays a source at, after the switches.
    float heard(const AudioSource& s) const;
    /// Sends every playing source's volume after a switch, so it is heard (or not) at once.
    void resendVolumes();

    struct Voice {
        Ref<AudioSource> source;
        uint64_t id; // the backend's voice, shared by sources that started the same clip in one frame
        std::shared_ptr<const SoundClip> clip; // the clip it started with, whatever the source holds now
        uint64_t frame;                        // the frame it started in
        bool loop, ignoresPause;               // as they were at the start
        float level;                           // the volume the backend plays the voice at
    };
    void release(uint64_t id);
    void sendVolume(uint64_t id);
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> playing_;
    std::vector<Ref<AudioSource>> awake_;
    bool paused_ = false;
    bool musicOn_ = true, effectsOn_ = true;
    uint64_t nextVoice_ = 1;
};
