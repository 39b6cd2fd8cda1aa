/*
 * Sets both heroes' stored scores to zero whenever this behaviour starts.
 */
#include "copters/Delete_Copters_Score.h"

#include "engine/PreferenceStore.h"
#include "engine/Scene.h"

void Delete_Copters_Score::start() {
    scene().prefs().setInt("TasiScore", 0);
    scene().prefs().setInt("RuvoScore", 0);
}
