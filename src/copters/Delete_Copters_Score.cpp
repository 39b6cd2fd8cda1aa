#include "copters/Delete_Copters_Score.h"

#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Scene.h"

void Delete_Copters_Score::start() {
    scene().prefs().setInt("TasiScore", 0);
    scene().prefs().setInt("RuvoScore", 0);
}
