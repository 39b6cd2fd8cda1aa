#include "copters/Score.h"

#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Text.h"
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
    d.FIELD(ruvoScore).FIELD(tasiScore).FIELD(ad).OP(getScore).OP(ShowAd);
}
