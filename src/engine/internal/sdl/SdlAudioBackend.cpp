#include "engine/internal/sdl/SdlAudioBackend.h"

#include "engine/core/Log.h"
#include "engine/media/SoundClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kChannels = 32;

// Sends standard error to /dev/null for as long as it lives.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
} // namespace

SdlAudioBackend::SdlAudioBackend(Log& log) : log_(log) {
    open_ = openDevice();
    if (open_) Mix_AllocateChannels(kChannels);
}

bool SdlAudioBackend::openDevice() {
    // Without a sound card the sound libraries beneath SDL write screens of complaints to standard
    // error while SDL tries them; the player gets one line instead.
    bool opened = false;
    {
        QuietStderr quiet;
        subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        // No changes allowed: the mixer's format stays the clips' own, SDL converts for the device.
        opened =
            subsystem_ && Mix_OpenAudioDevice(SoundClip::kSampleRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) == 0;
    }
    if (opened) return true;
    // The game goes on silently: the audio system keeps every source's state whatever its backend
    // renders. SDL's audio stays up until the end, as closing it would wait for its device
    // watcher (a tenth of a second at every start without a sound card).
    log_.warning("sound is off: no sound device could be opened (" + std::string(SDL_GetError()) + ")");
    return false;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [id, v] : voices_)
            release(v);
        voices_.clear();
        Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::release(Voice& v) {
    if (v.chunk) Mix_FreeChunk(v.chunk); // a quick-loaded chunk frees only itself, never the samples
    v.chunk = nullptr;
    v.clip.reset();
}

void SdlAudioBackend::releaseFinished() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!Mix_Playing(it->second.channel)) {
            release(it->second);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlAudioBackend::start(uint64_t voice, const std::shared_ptr<const SoundClip>& clip, double offset,
                            float volume, bool loop) {
    if (!open_ || !clip || clip->samples().empty()) return;
    releaseFinished();
    stop(voice);
    int channel = -1;
    for (int c = 0; c < kChannels && channel < 0; ++c) {
        bool taken = Mix_Playing(c) != 0;
        for (auto& [id, v] : voices_)
            taken = taken || v.channel == c;
        if (!taken) channel = c;
    }
    if (channel < 0) return; // every channel busy: this sound is not heard, the game goes on
    const auto& s = clip->samples();
    size_t first =
        std::min(s.size() - 1, static_cast<size_t>(std::max(0.0, offset) * SoundClip::kSampleRate));
    // The mixer reads the clip's own buffer; it never writes to it.
    auto* data = reinterpret_cast<Uint8*>(const_cast<int16_t*>(s.data() + first));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(data, static_cast<Uint32>((s.size() - first) * sizeof(int16_t)));
    if (!chunk) return;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Mix_FreeChunk(chunk);
        return;
    }
    if (paused_) Mix_Pause(channel);
    voices_[voice] = {channel, clip, chunk};
}

void SdlAudioBackend::stop(uint64_t voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Mix_HaltChannel(it->second.channel);
    release(it->second);
    voices_.erase(it);
}

void SdlAudioBackend::setVolume(uint64_t voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end())
        Mix_Volume(it->second.channel,
                   static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::setPaused(bool paused) {
    paused_ = paused;
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}
