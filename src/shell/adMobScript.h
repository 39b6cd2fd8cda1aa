#pragma once
// Drives the interstitial advertising service for one scene: each request makes a new
// advertisement for the configured ad unit, loads it with a default request, shows it as soon as
// it has loaded (also when the scene has been left meanwhile) and releases it once the player has
// closed it. A load that fails shows nothing and is not retried.
#include "engine/platform/AdRequest.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/scene/Behaviour.h"

#include <memory>
#include <string>

class adMobScript : public Behaviour {
public:
    std::shared_ptr<InterstitialAd> interstitial; ///< the advertisement requested last
    std::string interstitialId;                   ///< the ad unit it was made for

    /// Requests, loads and shows one advertisement.
    void ShowInterstitial();
    /// Makes the advertisement, subscribes to its notifications and starts loading it.
    void RequesInterstitial(); // spelled as the content files name it
    /// The default request: no options.
    AdRequest createNewRequest();
    /// The service says it loaded: show it now, whatever scene is up by then.
    static void HandleOnAdLoaded(InterstitialAd& sender, const AdEventArgs& args);
    /// The player closed it: release it.
    static void HandleOnAdClosed(InterstitialAd& sender, const AdEventArgs& args);

    /// The pacing check of every check point: from the third counted visit on ("ShowAd" above
    /// 2), asks the `adMobScript` on `ad` for an advertisement and starts counting again at 0.
    static void pacingCheck(Scene& scene, GameObject* ad);
    /// Counts one visit.
    static void countVisit(Scene& scene);

    static void describe(Describe<adMobScript>& d);
};
