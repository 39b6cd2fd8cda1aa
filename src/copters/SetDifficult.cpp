#include "copters/SetDifficult.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "shell/LoadSceneScript.h"

void SetDifficult::store(float cannonRotation, float bulletDamage, float missileDamage) {
    PreferenceStore& prefs = scene().prefs();
    prefs.setFloat("cannonRotation", cannonRotation);
    prefs.setFloat("bulletDamage", bulletDamage);
    prefs.setFloat("missileDamage", missileDamage);
}

void SetDifficult::setDifficultEasy() {
    store(0, 0.2f, 0.45f);
    LoadCopters();
}

void SetDifficult::setDifficultHard() {
    // At 80 degrees a second the sweep covers the 80 degrees between -40 and 40 in one second; the
    // easy level's 0 leaves the cannon still.
    store(80, 0.1f, 0.4f);
    LoadCopters();
}

void SetDifficult::LoadCopters() {
    PreferenceStore& prefs = scene().prefs();
    prefs.setInt("oneTimeRuvo", 0);
    prefs.setInt("oneTimeTasi", 0);
    // A 2 left here would make the next win screen take points off the tallies.
    prefs.setInt("isTie", 0);
    LoadSceneScript* loader = loadSceneM ? loadSceneM->getComponent<LoadSceneScript>() : nullptr;
    if (!loader) {
        scene().log().error("SetDifficult on " + gameObject().path() +
                            " cannot start the duel: its loadSceneM has no LoadSceneScript");
        return;
    }
    loader->LoadScene("Cannon_Copters");
}

void SetDifficult::closePanel() {
    gameObject().setActive(false);
}

void SetDifficult::describe(Describe<SetDifficult>& d) {
    d.GAME_FIELD(loadSceneM)
        .GAME_OP(setDifficultEasy)
        .GAME_OP(setDifficultHard)
        .GAME_OP(LoadCopters)
        .GAME_OP(closePanel);
}
