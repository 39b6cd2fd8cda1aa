#include "pirate/Pause_Pirate.h"

#include "engine/core/Time.h"
#include "engine/media/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "scores/EndGame_HighScores.h"

namespace {
EndGame_HighScores* table(GameObject* panel) {
    return panel ? panel->getComponent<EndGame_HighScores>() : nullptr;
}
void setActive(GameObject* g, bool on) {
    if (g) g->setActive(on);
}
} // namespace

void Pause_Pirate::pauseGame() {
    if (!clickDetector) return; // the game is over: the end menu is up
    if (auto* scores = table(scorePanel.get())) scores->pausedGame = true;
    clickDetector->setActive(false);
    setActive(pauseMenu.get(), true);
    setActive(initialsPanel.get(), false);
    setActive(scorePanel.get(), true); // fills its paused form at once
    scene().audio().setPaused(true);
    scene().time().setTimeScale(0);
}

void Pause_Pirate::unpauseGame() {
    scene().audio().setPaused(false);
    if (auto* scores = table(scorePanel.get())) {
        scores->pausedGame = false;
        // The end menu is the pause menu too: the end of the game must find it without the
        // paused form's continue control (only its own showing of the table sets that again).
        setActive(scores->continueButton.get(), false);
    }
    setActive(scorePanel.get(), false);
    setActive(initialsPanel.get(), true);
    setActive(pauseMenu.get(), false);
    setActive(clickDetector.get(), true);
    scene().time().setTimeScale(1);
    if (supportObject) scene().instantiate(*supportObject);
}

void Pause_Pirate::update() {
    // The game is over (the pirate's death flight, the end menu): the button goes quiet.
    if (!clickDetector)
        if (auto* button = gameObject().getComponent<Button>()) button->interactable = false;
}

void Pause_Pirate::describe(Describe<Pause_Pirate>& d) {
    d.GAME_FIELD(pauseMenu)
        .GAME_FIELD(initialsPanel)
        .GAME_FIELD(scorePanel)
        .GAME_FIELD(clickDetector)
        .GAME_FIELD(supportObject);
    d.GAME_OP(pauseGame).GAME_OP(unpauseGame);
}
