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
    for (auto& v : playing_)
        if (AudioSource* s = v.source.get(); s && heard(*s) != s->rt_.sentVolume) {
            s->rt_.sentVolume = heard(*s);
            backend_->setVolume(v.id, s->rt_.sentVolume);
        }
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
    if (s.rt_.playing) stop(s);
    s.rt_.playing = true;
    s.rt_.awakePending = false;
    s.rt_.position = 0;
    s.rt_.voice = nextVoice_++;
    s.rt_.sentVolume = heard(s);
    playing_.push_back({Ref<AudioSource>(&s), s.rt_.voice, s.clip});
    backend_->start(s.rt_.voice, s.clip, 0, s.rt_.sentVolume, s.loop);
    if (SceneAccess::trace(scene).enabled())
        SceneAccess::trace(scene).event("sound", {{"path", s.gameObject().path()}, {"clip", s.clip->name()}});
}

void AudioSystem::stop(AudioSource& s) {
    if (!s.rt_.playing) return;
    s.rt_.playing = false;
    backend_->stop(s.rt_.voice);
    auto it =
        std::find_if(playing_.begin(), playing_.end(), [&](const Voice& v) { return v.id == s.rt_.voice; });
    if (it != playing_.end()) playing_.erase(it);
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

    double dt = paused_ ? 0.0 : static_cast<double>(scene.time().unscaledDeltaTime());
    for (size_t i = 0; i < playing_.size();) {
        Voice& v = playing_[i];
        AudioSource* s = v.source.get();
        if (!s) { // removed while it played
            backend_->stop(v.id);
            playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        float vol = heard(*s);
        if (vol != s->rt_.sentVolume) {
            s->rt_.sentVolume = vol;
            backend_->setVolume(v.id, vol);
        }
        double len = v.clip->length();
        s->rt_.position += dt;
        if (s->rt_.position + 1e-9 >= len) {
            if (s->loop && len > 0) {
                s->rt_.position = std::fmod(s->rt_.position, len);
            } else {
                s->rt_.playing = false;
                s->rt_.position = len;
                backend_->stop(v.id);
                playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
}
