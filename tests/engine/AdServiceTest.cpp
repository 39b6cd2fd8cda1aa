// The interstitial advertising service as the game drives it: create, subscribe, load with the
// default request, show when loaded, destroy when closed; closing by a tap or by itself; loads
// set to fail; a receiver removed before its notification.
#include "engine/platform/AdService.h"
#include "engine/internal/Trace.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
/// Requests one advertisement the way the game's advertising behaviour does.
class AdUser : public Behaviour {
public:
    std::shared_ptr<InterstitialAd> ad;
    int loaded = 0, closed = 0;
    void request() {
        AdService& ads = scene().ads();
        ad = ads.createInterstitial(ads.settings.interstitialUnitId);
        ad->onAdLoaded(*this, [this](InterstitialAd& sender, const AdEventArgs&) {
            ++loaded;
            if (sender.isLoaded()) sender.show();
        });
        ad->onAdClosed(*this, [this](InterstitialAd& sender, const AdEventArgs&) {
            ++closed;
            sender.destroy();
        });
        ad->loadAd(AdRequest::Builder().build());
    }
};

struct AdServiceTest : testing::Test {
    TempDir content;
    std::unique_ptr<Engine> e;
    std::vector<std::string> trace;
    AdUser* user = nullptr;

    void SetUp() override {
        content.sprite("house_ad");
        EngineConfig cfg;
        cfg.contentRoot = content.path();
        e = makeEngine(cfg);
        e->trace().listener = [this](const Trace::Json& j) {
            if (j["ev"] == "ad") trace.push_back(j["what"].get<std::string>());
        };
        ads().settings.loadFrames = 3;
        loadScene(*e, [&](Scene& s) { user = s.createObject("Ads")->addComponent<AdUser>(); });
    }
    AdService& ads() { return e->ads(); }
};

TEST_F(AdServiceTest, ALoadedAdvertisementIsShownAndATapClosesIt) {
    bool initialised = false;
    ads().initialize([&](const AdInitStatus&) { initialised = true; });
    user->request();
    e->runFrames(2);
    EXPECT_TRUE(initialised);
    EXPECT_FALSE(user->ad->isLoaded());
    EXPECT_EQ(ads().showing(), nullptr);

    e->input().pointerDown({10, 10}); // this press lands in the frame it appears: aimed at the game
    e->runFrames(1);
    EXPECT_EQ(user->loaded, 1);
    EXPECT_EQ(ads().showing(), user->ad.get());
    e->input().pointerUp({10, 10});
    e->runFrames(30);
    EXPECT_EQ(ads().showing(), user->ad.get());

    e->input().pointerDown({500, 300});
    e->runFrames(1);
    EXPECT_EQ(user->closed, 1);
    EXPECT_EQ(ads().showing(), nullptr);
    EXPECT_EQ(user->ad->phase(), InterstitialAd::Phase::Destroyed);
    EXPECT_EQ(trace, (std::vector<std::string>{"initialize", "create", "load", "loaded", "show", "closed",
                                               "destroy"}));
}

TEST_F(AdServiceTest, AShownAdvertisementClosesItselfAfterAFewRealSeconds) {
    ads().settings.showSeconds = 2;
    e->time().setTimeScale(0); // a paused game does not hold it
    user->request();
    e->runFrames(3);
    ASSERT_NE(ads().showing(), nullptr);
    e->runFrames(119);
    EXPECT_EQ(user->closed, 0);
    e->runFrames(1);
    EXPECT_EQ(user->closed, 1);
}

TEST_F(AdServiceTest, ALoadSetToFailNeverNotifiesAndShowsNothing) {
    ads().settings.failLoads = true;
    user->request();
    e->runFrames(60);
    EXPECT_EQ(user->loaded, 0);
    EXPECT_FALSE(user->ad->isLoaded());
    EXPECT_EQ(ads().showing(), nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"create", "load", "failed"}));
    user->ad->show(); // misuse: logged as a warning, nothing shown
    EXPECT_EQ(ads().showing(), nullptr);
    EXPECT_EQ(e->log().errorCount(), 0);
}

TEST_F(AdServiceTest, ANotificationForARemovedReceiverIsDropped) {
    user->request();
    std::shared_ptr<InterstitialAd> ad = user->ad;
    e->scene().remove(&user->gameObject());
    e->runFrames(5);
    EXPECT_FALSE(e->scene().find("Ads"));
    EXPECT_TRUE(ad->isLoaded()); // loaded, but nobody was there to show it
    EXPECT_EQ(ads().showing(), nullptr);
}
} // namespace
