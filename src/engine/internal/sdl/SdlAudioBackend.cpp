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

int mixerVolume(float volume) {
    return static_cast<int>(
        std::lround(std::clamp(volume, 0.0f, 1.0f) * SdlAudioBackend::kHeadroom * MIX_MAX_VOLUME));
}

// A channel's effect, on the mixer's thread: once the voice is stopped, or held by the pause, its
// samples glide to silence over the fade and stay silent until the channel is halted or paused;
// a voice let go by the pause glides back up to its full level.
void SDLCALL fadeChannel(int, void* stream, int len, void* data) {
    auto* fade = static_cast<SdlAudioBackend::Fade*>(data);
    bool down = fade->out.load(std::memory_order_acquire) || fade->hold.load(std::memory_order_acquire);
    float gain = fade->gain.load(std::memory_order_relaxed);
    if (!down && gain >= 1) return;
    constexpr float step = static_cast<float>(1.0 / (SdlAudioBackend::kFadeSeconds * SoundClip::kSampleRate));
    auto* s = static_cast<int16_t*>(stream);
    for (int i = 0; i < len / 2; ++i) {
        gain = down ? std::max(0.0f, gain - step) : std::min(1.0f, gain + step);
        s[i] = static_cast<int16_t>(std::lround(s[i] * gain));
    }
    fade->gain.store(gain, std::memory_order_relaxed);
    if (gain <= 0) {
        if (fade->out.load(std::memory_order_relaxed)) fade->silent.store(true, std::memory_order_release);
        if (fade->hold.load(std::memory_order_relaxed)) fade->held.store(true, std::memory_order_release);
    }
}

void SDLCALL limitMix(void* limiter, Uint8* stream, int len) {
    static_cast<Limiter*>(limiter)->process(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 2);
}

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
    if (!open_) return;
    Mix_AllocateChannels(kChannels);
    limiter_ = std::make_unique<Limiter>(SoundClip::kSampleRate, kMakeUp, kCeiling);
    Mix_SetPostMix(limitMix, limiter_.get());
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
        for (auto& v : fading_)
            release(v);
        fading_.clear();
        Mix_SetPostMix(nullptr, nullptr);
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
    for (auto it = fading_.begin(); it != fading_.end();) {
        if (fades_[static_cast<size_t>(it->channel)].silent.load(std::memory_order_acquire) &&
            Mix_Playing(it->channel))
            Mix_HaltChannel(it->channel);
        if (!Mix_Playing(it->channel)) {
            release(*it);
            it = fading_.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlAudioBackend::channelTaken(int channel) const {
    if (Mix_Playing(channel)) return true;
    for (auto& [id, v] : voices_)
        if (v.channel == channel) return true;
    for (auto& v : fading_)
        if (v.channel == channel) return true;
    return false;
}

void SdlAudioBackend::start(uint64_t voice, const std::shared_ptr<const SoundClip>& clip, double offset,
                            float volume, bool loop, bool ignoresPause) {
    if (!open_ || !clip || clip->samples().empty()) return;
    releaseFinished();
    stop(voice);
    int channel = -1;
    for (int c = 0; c < kChannels && channel < 0; ++c)
        if (!channelTaken(c)) channel = c;
    if (channel < 0) return; // every channel busy: this sound is not heard, the game goes on
    const auto& s = clip->samples();
    size_t first =
        std::min(s.size() - 1, static_cast<size_t>(std::max(0.0, offset) * SoundClip::kSampleRate));
    // The mixer reads the clip's own buffer; it never writes to it.
    auto* data = reinterpret_cast<Uint8*>(const_cast<int16_t*>(s.data() + first));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(data, static_cast<Uint32>((s.size() - first) * sizeof(int16_t)));
    if (!chunk) return;
    // The channel is idle, so its mixer side is not running: its fade starts afresh, and an effect
    // left from a chunk that ended before its effect was set goes.
    Mix_UnregisterAllEffects(channel);
    Fade& fade = fades_[static_cast<size_t>(channel)];
    // A voice started under the pause waits silent, to glide up at the resume.
    const bool held = paused_ && !ignoresPause;
    fade.out.store(false);
    fade.silent.store(false);
    fade.hold.store(held);
    fade.held.store(held);
    fade.gain.store(held ? 0 : 1);
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Mix_FreeChunk(chunk);
        return;
    }
    Mix_RegisterEffect(channel, fadeChannel, nullptr, &fade);
    if (held) Mix_Pause(channel);
    voices_[voice] = {channel, clip, chunk, ignoresPause};
}

void SdlAudioBackend::stop(uint64_t voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice v = it->second;
    voices_.erase(it);
    // A voice held by the pause, or one that has ended, is silent already.
    if (!Mix_Playing(v.channel) || Mix_Paused(v.channel)) {
        Mix_HaltChannel(v.channel);
        release(v);
        return;
    }
    fades_[static_cast<size_t>(v.channel)].out.store(true, std::memory_order_release);
    // Should nothing else come by to halt it, the channel halts itself well after the fade.
    Mix_ExpireChannel(v.channel, 250);
    fading_.push_back(v);
    releaseFinished();
}

void SdlAudioBackend::setVolume(uint64_t voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) Mix_Volume(it->second.channel, mixerVolume(volume));
}

void SdlAudioBackend::setPaused(bool paused) {
    paused_ = paused;
    if (!open_) return;
    for (auto& [id, v] : voices_) {
        if (v.ignoresPause) continue;
        Fade& fade = fades_[static_cast<size_t>(v.channel)];
        if (paused) {
            // Held where it is once its glide to silence has run out (endFrame).
            fade.held.store(false, std::memory_order_relaxed);
            fade.hold.store(true, std::memory_order_release);
        } else {
            fade.hold.store(false, std::memory_order_release);
            fade.held.store(false, std::memory_order_relaxed);
            Mix_Resume(v.channel);
        }
    }
}

void SdlAudioBackend::endFrame() {
    if (!open_ || !paused_) return;
    for (auto& [id, v] : voices_)
        if (!v.ignoresPause && fades_[static_cast<size_t>(v.channel)].held.load(std::memory_order_acquire) &&
            !Mix_Paused(v.channel))
            Mix_Pause(v.channel);
}
