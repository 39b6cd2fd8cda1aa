#include "shell/adMobScript.h"

#include "engine/core/Log.h"
#include "engine/platform/AdService.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <climits>

void adMobScript::ShowInterstitial() {
    RequesInterstitial();
}

void adMobScript::RequesInterstitial() {
    interstitialId = scene().ads().settings.interstitialUnitId;
    interstitial = scene().ads().createInterstitial(interstitialId);
    // The handlers only call the service back, so they outlive this behaviour: a request made
    // just before the player leaves the scene still shows its advertisement in the next one
    // (the counter was reset for it), and that advertisement is still released when closed.
    interstitial->onAdLoaded(&adMobScript::HandleOnAdLoaded);
    interstitial->onAdClosed(&adMobScript::HandleOnAdClosed);
    interstitial->loadAd(createNewRequest());
}

AdRequest adMobScript::createNewRequest() {
    return AdRequest::Builder().build();
}

void adMobScript::HandleOnAdLoaded(InterstitialAd& sender, const AdEventArgs&) {
    if (sender.isLoaded()) sender.show();
}

void adMobScript::HandleOnAdClosed(InterstitialAd& sender, const AdEventArgs&) {
    sender.destroy();
}

void adMobScript::pacingCheck(Scene& scene, GameObject* ad) {
    PreferenceStore& prefs = scene.prefs();
    if (prefs.getInt("ShowAd", 0, 0, INT_MAX) <= 2) return;
    adMobScript* script = ad ? ad->getComponent<adMobScript>() : nullptr;
    if (!script) {
        scene.log().error("an advertisement is due but the check point's \"ad\" object has no adMobScript; "
                          "set \"ad\" to the scene's advertisement object");
        return;
    }
    script->ShowInterstitial();
    // Counting starts again at once, whether or not the advertisement ever shows.
    prefs.setInt("ShowAd", 0);
}

void adMobScript::countVisit(Scene& scene) {
    // Counted on what the store holds when it saves, stopping at the largest count.
    scene.prefs().addInt("ShowAd", 1, 0, 0, INT_MAX);
}

void adMobScript::describe(Describe<adMobScript>& d) {
    d.GAME_FIELD(interstitialId).GAME_OP(ShowInterstitial).GAME_OP(RequesInterstitial);
}
