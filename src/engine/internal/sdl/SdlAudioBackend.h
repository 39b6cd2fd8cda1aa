#pragma once
// The window build's audio backend: SDL2_mixer plays each voice on a mixer channel at the clip's
// own format (16-bit mono, 44100 per second; SDL converts for the device). When no audio device
// can be opened it logs one line and renders nothing; the game goes on silently. A clip's samples are handed
// to the mixer without a copy, so the backend holds the clip for as long as its chunk lives.
//
// What a player hears: every voice goes into the mix at kHeadroom of its volume, so that several
// loud sounds at once still add up under full scale where the mixer sums them, and the mixed
// stream passes a limiter (the mixer's post-mix stage) that lifts it by kMakeUp and keeps every
// sample under kCeiling. A stopped voice fades out over kFadeSeconds instead of being cut, and the
// listener pause glides every voice it holds to silence over the same time before holding it
// (and back up from silence at the resume).
#include "engine/internal/AudioBackend.h"
#include "engine/internal/Limiter.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

struct Mix_Chunk;
class Log;

/// Plays voices through SDL2_mixer.
class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kChannels = 32;
    static constexpr double kHeadroom = 0.5;      ///< each voice's share of full scale in the mixer's sum
    static constexpr double kMakeUp = 1.6;        ///< the mix lifted again before the limiter
    static constexpr double kCeiling = 0.841;     ///< -1.5 dBFS: the loudest sample let out
    static constexpr double kFadeSeconds = 0.006; ///< a stop's fade

    explicit SdlAudioBackend(Log& log);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void start(uint64_t voice, const std::shared_ptr<const SoundClip>& clip, double offset, float volume,
               bool loop, bool ignoresPause) override;
    void stop(uint64_t voice) override;
    void setVolume(uint64_t voice, float volume) override;
    void setPaused(bool paused) override;
    void endFrame() override;

    /// A sound device is open.
    bool open() const { return open_; }

    /// A channel's fade, shared with the mixer's thread (which runs the channel's effect).
    struct Fade {
        std::atomic<bool> out{false};    ///< the game: fade to silence
        std::atomic<bool> silent{false}; ///< the mixer: the fade has run out
        std::atomic<bool> hold{false};   ///< the game: glide to silence for the pause (back up once false)
        std::atomic<bool> held{false};   ///< the mixer: silent for the pause, the channel may be paused
        std::atomic<float> gain{1};      ///< the mixer's; reset only while the channel is idle
    };

private:
    struct Voice {
        int channel;
        std::shared_ptr<const SoundClip> clip; // owns the samples the chunk points into
        Mix_Chunk* chunk;
        bool ignoresPause;
    };
    bool openDevice();
    void releaseFinished();
    void release(Voice& v);
    bool channelTaken(int channel) const;

    Log& log_;
    bool subsystem_ = false; ///< SDL's audio is up (also when no device could be opened)
    bool open_ = false;
    bool paused_ = false;
    std::map<uint64_t, Voice> voices_;
    std::vector<Voice> fading_; ///< stopped voices still fading out
    std::array<Fade, kChannels> fades_;
    std::unique_ptr<Limiter> limiter_;
};
