#pragma once
// Where sound is heard. The audio system keeps the state of every source (playing, position,
// listener pause) and tells its backend what to do; the backend only renders. The window build
// plugs in a mixer backend; headless runs use `NullAudioBackend`. A voice is one playing of one
// source, named by an id the system hands out.
#include <cstdint>
#include <memory>

class SoundClip;

/// The device side of the audio system.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts a new voice playing `clip` from `offset` seconds. While paused it waits for resume,
    /// unless it `ignoresPause`.
    virtual void start(uint64_t voice, const std::shared_ptr<const SoundClip>& clip, double offset,
                       float volume, bool loop, bool ignoresPause) = 0;
    /// Stops a voice (a heard one fades out over a few milliseconds); harmless for a voice that
    /// already ended.
    virtual void stop(uint64_t voice) = 0;
    /// Changes a playing voice's volume (0 to 1).
    virtual void setVolume(uint64_t voice, float volume) = 0;
    /// Holds every voice where it is, or lets them all go on (the listener pause); a voice that
    /// ignores the pause plays on. A heard voice glides to silence (and back) over a few
    /// milliseconds rather than being cut.
    virtual void setPaused(bool paused) = 0;
    /// Once a frame, after the frame's sounds were sent: settles what was begun (a voice whose
    /// glide into the pause has run out is held there).
    virtual void endFrame() {}
};
