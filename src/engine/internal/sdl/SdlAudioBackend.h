#pragma once
// The window build's audio backend: SDL2_mixer plays each voice on a mixer channel at the clip's
// own format (16-bit mono, 44100 per second; SDL converts for the device). When no audio device
// can be opened it logs one line and renders nothing; the game goes on silently. A clip's samples are handed
// to the mixer without a copy, so the backend holds the clip for as long as its chunk lives.
#include "engine/internal/AudioBackend.h"

#include <map>
#include <memory>
#include <vector>

struct Mix_Chunk;
class Log;

/// Plays voices through SDL2_mixer.
class SdlAudioBackend : public AudioBackend {
public:
    explicit SdlAudioBackend(Log& log);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void start(uint64_t voice, const std::shared_ptr<const SoundClip>& clip, double offset, float volume,
               bool loop) override;
    void stop(uint64_t voice) override;
    void setVolume(uint64_t voice, float volume) override;
    void setPaused(bool paused) override;

    /// A sound device is open.
    bool open() const { return open_; }

private:
    struct Voice {
        int channel;
        std::shared_ptr<const SoundClip> clip; // owns the samples the chunk points into
        Mix_Chunk* chunk;
    };
    bool openDevice();
    void releaseFinished();
    void release(Voice& v);

    Log& log_;
    bool subsystem_ = false; ///< SDL's audio is up (also when no device could be opened)
    bool open_ = false;
    bool paused_ = false;
    std::map<uint64_t, Voice> voices_;
};
