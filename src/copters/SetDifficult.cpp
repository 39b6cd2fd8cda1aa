/*
 * Writes the chosen level's three numbers to the preference store, resets the per-match keys and
 * asks the scene loader for the duel scene. The store carries the values across the scene change,
 * so writing comes before loading.
 */
#include "copters/SetDifficult.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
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
    d.FIELD(loadSceneM).OP(setDifficultEasy).OP(setDifficultHard).OP(LoadCopters).OP(closePanel);
}
