#include "shell/ShowAd.h"

#include "shell/adMobScript.h"

void ShowAd::start() {
    adMobScript::pacingCheck(scene(), ad.get());
}

void ShowAd::describe(Describe<ShowAd>& d) {
    d.GAME_FIELD(ad);
}
