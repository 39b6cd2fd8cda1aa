#include "copters/Win_Screen_Script.h"

#include "common/Heroes.h"
#include "common/Tags.h"
#include "copters/Instance_Mobs.h"
#include "copters/Score.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void Win_Screen_Script::start() {
    if (GamePanel)
        for (size_t i = 0; i < GamePanel->childCount(); ++i) {
            GameObject* leftover = GamePanel->child(i);
            if (!has(leftover->name(), heroes::Ruvo) && !has(leftover->name(), heroes::Tasi))
                scene().remove(leftover);
        }
    // Score's own start only shows the tallies; this call is what takes a tie's credits back.
    if (pointPanel)
        if (auto* score = pointPanel->getComponent<Score>()) score->getScore();
    if (powerUpSpawner) scene().remove(powerUpSpawner.get());
    if (GamePanel)
        if (auto* mobs = GamePanel->getComponent<Instance_Mobs>()) mobs->setEnabled(false);
}

void Win_Screen_Script::describe(Describe<Win_Screen_Script>& d) {
    d.GAME_FIELD(GamePanel).GAME_FIELD(powerUpSpawner).GAME_FIELD(pointPanel);
}
