#pragma once
// One full-screen advertisement of the advertising service, for one ad unit. Its life:
// created → load(request) → (a few frames later) loaded, and the loaded notification → show()
// → shown over the game → closed by the player (a tap) or after a few seconds, and the closed
// notification → destroy(). A load can fail (no notification: nothing is shown). Notifications
// are delivered at the end of a frame on the game thread; a handler subscribed with a receiver
// is dropped once that receiver has been removed from the scene. Advertisements come from
// AdService::createInterstitial and are used only while the engine that made them runs.
#include "engine/core/Handle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AdRequest;
class AdService;

/// The arguments a notification carries (none the game uses).
struct AdEventArgs {};

/// A full-screen advertisement.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    using Handler = std::function<void(InterstitialAd& sender, const AdEventArgs& args)>;
    enum class Phase { Created, Loading, Loaded, Showing, Closed, Failed, Destroyed };

    InterstitialAd(AdService& service, std::string adUnitId)
        : service_(service), unitId_(std::move(adUnitId)) {}

    const std::string& adUnitId() const { return unitId_; }

    /// Subscribes to the loaded notification.
    void onAdLoaded(Handler h) { subscribe(loaded_, std::move(h), nullptr); }
    /// The same, for as long as `receiver` (a behaviour) exists.
    void onAdLoaded(const Handled& receiver, Handler h) { subscribe(loaded_, std::move(h), &receiver); }
    /// Subscribes to the closed notification (the player closed the shown advertisement).
    void onAdClosed(Handler h) { subscribe(closed_, std::move(h), nullptr); }
    void onAdClosed(const Handled& receiver, Handler h) { subscribe(closed_, std::move(h), &receiver); }

    /// Starts loading in the background and returns at once.
    void loadAd(const AdRequest& request);
    /// True when it can be shown now.
    bool isLoaded() const { return phase_ == Phase::Loaded; }
    /// Shows it full screen over the game (only once loaded).
    void show();
    /// Releases it; it is not used afterwards.
    void destroy();

    Phase phase() const { return phase_; }
    bool isShowing() const { return phase_ == Phase::Showing; }

private:
    friend class AdService;
    struct Subscription {
        Handler handler;
        bool guarded = false;
        uint32_t slot = 0, gen = 0;
    };
    void subscribe(std::vector<Subscription>& list, Handler h, const Handled* receiver);
    void notify(std::vector<Subscription>& list);

    AdService& service_;
    std::string unitId_;
    Phase phase_ = Phase::Created;
    int framesLeft_ = 0;
    double shownFor_ = 0;
    uint64_t shownFrame_ = 0;
    std::vector<Subscription> loaded_, closed_;
};
