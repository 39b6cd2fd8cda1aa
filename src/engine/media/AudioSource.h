#pragma once
// A sound source on a scene object: one clip, its volume and whether it loops. `play` starts the
// clip from its start (again, if it was playing); the source stops by itself at the clip's end
// unless it loops. A source with `playOnAwake` starts each time it is enabled, at the end of
// that frame, so a copy whose source is switched off at once is never heard. Disabling the
// source or deactivating its object stops it. Sound runs in real time: the time scale does not
// hold it, the listener pause (AudioSystem::setPaused) does, except for a source that ignores the
// listener pause (a pause button's own click, heard as the game pauses). Trace: "sound" {path, clip}.
#include "engine/media/SoundClip.h"
#include "engine/scene/Component.h"

#include <memory>

/// Plays a sound clip on its object.
class AudioSource : public Component {
public:
    std::shared_ptr<const SoundClip> clip; ///< what plays
    float volume = 1;                      ///< 0 to 1; changes reach a playing sound
    bool loop = false;                     ///< starts over at the end instead of stopping
    bool playOnAwake = false;              ///< plays whenever the source is enabled
    bool ignoreListenerPause = false;      ///< plays on through the listener pause
    bool music = false;                    ///< music (the music switch), else a sound effect

    /// Plays the clip from its start. Needs a clip and an enabled source on an active object.
    void play();
    /// Stops the sound; harmless when silent.
    void stop();
    /// True from `play` until the clip ends or is stopped (also while the listener is paused).
    bool isPlaying() const { return rt_.playing; }
    /// Seconds into the clip.
    double time() const { return rt_.position; }

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<AudioSource>& d);

private:
    friend class AudioSystem;
    // Playing state; a copied source starts silent.
    struct Runtime {
        bool playing = false;
        bool awakePending = false;
        double position = 0;
        uint64_t voice = 0;
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };
    Runtime rt_;
};
