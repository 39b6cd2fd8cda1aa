#include "engine/platform/AdService.h"

#include "engine/host/Engine.h"
#include "engine/internal/Trace.h"
#include "engine/media/Sprite.h"

#include <algorithm>
#include <cassert>

AdService::~AdService() = default;

void AdService::event(const char* what) {
    engine_.trace().event("ad", {{"what", what}});
}

void AdService::track(InterstitialAd& ad) {
    auto p = ad.weak_from_this().lock();
    assert(p && "advertisements come from AdService::createInterstitial");
    if (p && std::find(busy_.begin(), busy_.end(), p) == busy_.end()) busy_.push_back(std::move(p));
}

void AdService::initialize(std::function<void(const AdInitStatus&)> onDone) {
    event("initialize");
    initDone_.push_back(std::move(onDone));
}

std::shared_ptr<InterstitialAd> AdService::createInterstitial(const std::string& adUnitId) {
    event("create");
    return std::make_shared<InterstitialAd>(*this, adUnitId);
}

const InterstitialAd* AdService::showing() const {
    for (auto it = busy_.rbegin(); it != busy_.rend(); ++it)
        if ((*it)->isShowing()) return it->get();
    return nullptr;
}

std::shared_ptr<const Sprite> AdService::houseAdSprite() const {
    auto s = engine_.content().get<Sprite>(settings.houseAd);
    return s ? s.value() : nullptr;
}

void AdService::endFrame(Scene&) {
    std::vector<std::function<void(const AdInitStatus&)>> done;
    done.swap(initDone_);
    for (auto& f : done)
        if (f) f(AdInitStatus{});

    const Input& in = engine_.input();
    bool tapped = in.pressedUnderCover();
    uint64_t frame = engine_.time().frameCount();
    double dt = engine_.time().unscaledDeltaTime();

    std::vector<std::shared_ptr<InterstitialAd>> walk = busy_; // handlers may load or show others
    for (auto& ad : walk) {
        if (ad->phase_ == InterstitialAd::Phase::Loading) {
            if (--ad->framesLeft_ > 0) continue;
            auto sprite = houseAdSprite();
            if (settings.failLoads || !sprite) {
                ad->phase_ = InterstitialAd::Phase::Failed;
                event("failed");
                if (settings.failLoads)
                    engine_.log().info("the advertisement did not load (loads are set to fail)");
                else
                    engine_.log().error("the house advertisement needs the sprite \"" + settings.houseAd +
                                        "\" under content/sprites");
                continue;
            }
            ad->phase_ = InterstitialAd::Phase::Loaded;
            event("loaded");
            ad->notify(ad->loaded_);
        } else if (ad->phase_ == InterstitialAd::Phase::Showing && ad->shownFrame_ != frame) {
            // A press in the frame it appeared was aimed at the game, not at the advertisement.
            ad->shownFor_ += dt;
            if (tapped || ad->shownFor_ + 1e-9 >= settings.showSeconds) {
                ad->phase_ = InterstitialAd::Phase::Closed;
                event("closed");
                ad->notify(ad->closed_);
            }
        }
    }
    busy_.erase(std::remove_if(busy_.begin(), busy_.end(),
                               [](const auto& a) {
                                   return a->phase_ != InterstitialAd::Phase::Loading &&
                                          a->phase_ != InterstitialAd::Phase::Showing;
                               }),
                busy_.end());
}
