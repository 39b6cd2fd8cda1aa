#pragma once
// The interstitial advertising service. This build serves its own house advertisement (the
// sprite named by the settings, from content/sprites): a load takes a few frames and then
// reports loaded (or fails, when the settings say so or the picture is missing); a shown
// advertisement covers the whole screen until the player taps it or a few real seconds have
// passed. The game cannot tell it from a networked service: it sees only initialise, create,
// the two notifications, load, is-loaded, show and destroy. Trace: "ad" {what} with what one of
// initialize, create, load, loaded, failed, show, closed, destroy.
#include "engine/platform/AdRequest.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/scene/EngineSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Engine;
class Scene;
class Sprite;

/// Settings of the advertising service.
struct AdSettings {
    std::string interstitialUnitId = "house-interstitial"; ///< the ad unit the game asks for
    bool failLoads = false;           ///< every load fails (for trying the game without ads)
    int loadFrames = 30;              ///< frames from a load request to its result
    float showSeconds = 5;            ///< a shown advertisement closes itself after this long (real time)
    std::string houseAd = "house_ad"; ///< sprite shown full screen
};

/// What initialisation reports to its completion callback.
struct AdInitStatus {};

/// Interstitial advertisements.
class AdService : public EngineSystem {
public:
    explicit AdService(Engine& engine) : engine_(engine) {}
    ~AdService() override;

    AdSettings settings;

    /// Initialises the service; `onDone` is called at the end of the frame.
    void initialize(std::function<void(const AdInitStatus&)> onDone);
    /// A new advertisement for an ad unit; nothing is loaded yet.
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId);

    /// The advertisement on screen now, or null.
    const InterstitialAd* showing() const;
    /// The picture a shown advertisement covers the screen with (null if it cannot be loaded).
    std::shared_ptr<const Sprite> houseAdSprite() const;

    void endFrame(Scene& scene) override;

private:
    friend class InterstitialAd;
    void event(const char* what);
    void track(InterstitialAd& ad);

    Engine& engine_;
    std::vector<std::function<void(const AdInitStatus&)>> initDone_;
    std::vector<std::shared_ptr<InterstitialAd>> busy_; // loading or shown: kept alive until settled
};
