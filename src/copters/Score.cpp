#include "copters/Score.h"

#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "shell/adMobScript.h"

#include <string>

void Score::start() {
    show();
}

void Score::getScore() {
    PreferenceStore& prefs = scene().prefs();
    if (prefs.getInt("isTie") == 2) {
        // Both heroes were credited in this match: neither won it.
        if (int ruvo = prefs.getInt("RuvoScore"); ruvo >= 1) prefs.setInt("RuvoScore", ruvo - 1);
        if (int tasi = prefs.getInt("TasiScore"); tasi >= 1) prefs.setInt("TasiScore", tasi - 1);
    }
    show();
}

void Score::show() {
    PreferenceStore& prefs = scene().prefs();
    if (ruvoScore) ruvoScore->text = std::to_string(prefs.getInt("RuvoScore"));
    if (tasiScore) tasiScore->text = std::to_string(prefs.getInt("TasiScore"));
}

void Score::ShowAd() {
    adMobScript::pacingCheck(scene(), ad.get());
}

void Score::describe(Describe<Score>& d) {
    d.GAME_FIELD(ruvoScore).GAME_FIELD(tasiScore).GAME_FIELD(ad).GAME_OP(getScore).GAME_OP(ShowAd);
}
