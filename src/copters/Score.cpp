#include "copters/Score.h"

#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "shell/adMobScript.h"

#include <climits>
#include <string>

void Score::start() {
    show();
}

void Score::getScore() {
    PreferenceStore& prefs = scene().prefs();
    if (prefs.getInt("isTie") == 2) {
        // Both heroes were credited in this match: neither won it.
        // (Taken from the stored tallies, never below 0.)
        prefs.addInt("RuvoScore", -1, 0, 0, INT_MAX);
        prefs.addInt("TasiScore", -1, 0, 0, INT_MAX);
    }
    show();
}

void Score::show() {
    PreferenceStore& prefs = scene().prefs();
    // A tally below 0 (a store edited by hand) reads as 0.
    if (ruvoScore) ruvoScore->text = std::to_string(prefs.getInt("RuvoScore", 0, 0, INT_MAX));
    if (tasiScore) tasiScore->text = std::to_string(prefs.getInt("TasiScore", 0, 0, INT_MAX));
}

void Score::ShowAd() {
    adMobScript::pacingCheck(scene(), ad.get());
}

void Score::describe(Describe<Score>& d) {
    d.GAME_FIELD(ruvoScore).GAME_FIELD(tasiScore).GAME_FIELD(ad).GAME_OP(getScore).GAME_OP(ShowAd);
}
