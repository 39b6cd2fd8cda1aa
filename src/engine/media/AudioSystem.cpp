#include "engine/media/AudioSystem.h"

#include "engine/host/Engine.h"
#include "engine/internal/NullAudioBackend.h"
#include "engine/internal/SceneAccess.h"
#include "engine/internal/Trace.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SoundClip.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    for (auto& v : playing_)
        backend_->stop(v.id);
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    assert(backend);
    for (auto& v : playing_)
        backend_->stop(v.id);
    backend_ = std::move(backend);
    backend_->setPaused(paused_);
}

void AudioSystem::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    backend_->setPaused(paused);
}

float AudioSystem::heard(const AudioSource& s) const {
    if (!(s.music ? musicOn_ : effectsOn_)) return 0;
    return std::clamp(s.volume, 0.0f, 1.0f);
}

void AudioSystem::setMusicOn(bool on) {
    musicOn_ = on;
    resendVolumes();
}

void AudioSystem::setEffectsOn(bool on) {
    effectsOn_ = on;
    resendVolumes();
}

void AudioSystem::resendVolumes() {
    for (size_t i = 0; i < playing_.size(); ++i)
        sendVolume(playing_[i].id);
}

void AudioSystem::play(AudioSource& s) {
    Scene& scene = s.scene();
    if (!s.clip) {
        scene.log().error("the AudioSource on " + s.gameObject().path() +
                          " has no clip to play (set its clip)");
        return;
    }
    if (!s.isActiveAndEnabled()) {
        scene.log().warning("the AudioSource on " + s.gameObject().path() +
                            " cannot play while it is disabled or its object inactive");
        return;
    }
    if (SceneAccess::trace(scene).enabled())
        SceneAccess::trace(scene).event("sound", {{"path", s.gameObject().path()}, {"clip", s.clip->name()}});
    const uint64_t frame = scene.time().frameCount();
    auto same = [&](const Voice& v) {
        return v.frame == frame && v.clip == s.clip && v.loop == s.loop &&
               v.ignoresPause == s.ignoreListenerPause;
    };
    if (s.rt_.playing) {
        auto mine = std::find_if(playing_.begin(), playing_.end(),
                                 [&](const Voice& v) { return v.source.get() == &s && v.id == s.rt_.voice; });
        if (mine != playing_.end() && same(*mine)) return; // started this frame: it is at its start still
        stop(s);
    }
    auto twin = std::find_if(playing_.begin(), playing_.end(), same);
    s.rt_.playing = true;
    s.rt_.awakePending = false;
    s.rt_.position = 0;
    s.rt_.voice = twin != playing_.end() ? twin->id : nextVoice_++;
    bool shared = twin != playing_.end();
    float level = shared ? twin->level : heard(s);
    playing_.push_back(
        {Ref<AudioSource>(&s), s.rt_.voice, s.clip, frame, s.loop, s.ignoreListenerPause, level});
    if (shared)
        sendVolume(s.rt_.voice);
    else
        backend_->start(s.rt_.voice, s.clip, 0, level, s.loop, s.ignoreListenerPause);
}

void AudioSystem::stop(AudioSource& s) {
    if (!s.rt_.playing) return;
    s.rt_.playing = false;
    auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Voice& v) {
        return v.id == s.rt_.voice && (v.source.get() == &s || !v.source);
    });
    if (it != playing_.end()) playing_.erase(it);
    release(s.rt_.voice);
}

// The backend's voice stops once no source plays on it.
void AudioSystem::release(uint64_t id) {
    if (std::none_of(playing_.begin(), playing_.end(), [id](const Voice& v) { return v.id == id; }))
        backend_->stop(id);
    else
        sendVolume(id);
}

// A shared voice sounds as loud as the loudest source on it.
void AudioSystem::sendVolume(uint64_t id) {
    float loudest = -1, level = -1;
    for (const Voice& v : playing_)
        if (v.id == id) {
            level = v.level;
            if (AudioSource* s = v.source.get()) loudest = std::max(loudest, heard(*s));
        }
    if (loudest < 0 || loudest == level) return;
    for (Voice& v : playing_)
        if (v.id == id) v.level = loudest;
    backend_->setVolume(id, loudest);
}

void AudioSystem::playOnAwake(AudioSource& s) {
    if (s.rt_.awakePending) return;
    s.rt_.awakePending = true;
    awake_.emplace_back(&s);
}

void AudioSystem::endFrame(Scene& scene) {
    // Sources that woke up this frame and are still switched on start now.
    std::vector<Ref<AudioSource>> woke;
    woke.swap(awake_);
    for (auto& r : woke)
        if (AudioSource* s = r.get(); s && s->rt_.awakePending && s->isActiveAndEnabled()) play(*s);

    double dt = static_cast<double>(scene.time().unscaledDeltaTime());
    for (size_t i = 0; i < playing_.size();) {
        Voice& v = playing_[i];
        AudioSource* s = v.source.get();
        if (!s) { // removed while it played
            uint64_t id = v.id;
            playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
            release(id);
            continue;
        }
        sendVolume(v.id);
        double len = v.clip->length();
        if (!paused_ || v.ignoresPause) s->rt_.position += dt;
        if (s->rt_.position + 1e-9 >= len) {
            if (s->loop && len > 0) {
                s->rt_.position = std::fmod(s->rt_.position, len);
            } else {
                s->rt_.playing = false;
                s->rt_.position = len;
                uint64_t id = v.id;
                playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
                release(id);
                continue;
            }
        }
        ++i;
    }
    backend_->endFrame();
}
