#include "engine/platform/InterstitialAd.h"

#include "engine/host/Engine.h"
#include "engine/platform/AdService.h"

void InterstitialAd::subscribe(std::vector<Subscription>& list, Handler h, const Handled* receiver) {
    Subscription s;
    s.handler = std::move(h);
    if (receiver) {
        s.guarded = true;
        s.slot = receiver->handleSlot();
        s.gen = receiver->handleGeneration();
    }
    list.push_back(std::move(s));
}

void InterstitialAd::notify(std::vector<Subscription>& list) {
    std::vector<Subscription> subs = list; // a handler may subscribe again or destroy this
    auto keep = shared_from_this();
    for (auto& s : subs) {
        if (phase_ == Phase::Destroyed) return;
        if (s.guarded && !Handled::alive(s.slot, s.gen)) continue;
        if (s.handler) s.handler(*this, AdEventArgs{});
    }
}

void InterstitialAd::loadAd(const AdRequest&) {
    if (phase_ == Phase::Destroyed) {
        service_.engine_.log().error(
            "an advertisement was loaded after it was destroyed; create a new one instead");
        return;
    }
    if (phase_ == Phase::Loading || phase_ == Phase::Showing) return; // already on its way
    phase_ = Phase::Loading;
    framesLeft_ = service_.settings.loadFrames;
    service_.track(*this);
    service_.event("load");
}

void InterstitialAd::show() {
    if (phase_ != Phase::Loaded) {
        service_.engine_.log().warning(
            "an advertisement was shown before it had loaded; show it from its loaded notification");
        return;
    }
    phase_ = Phase::Showing;
    shownFor_ = 0;
    shownFrame_ = service_.engine_.time().frameCount();
    service_.track(*this);
    service_.event("show");
}

void InterstitialAd::destroy() {
    if (phase_ == Phase::Destroyed) return;
    phase_ = Phase::Destroyed;
    loaded_.clear();
    closed_.clear();
    service_.event("destroy");
}
