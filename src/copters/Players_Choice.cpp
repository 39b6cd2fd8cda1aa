#include "copters/Players_Choice.h"

#include "copters/Computer_Opponent.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void Players_Choice::start() {
    show();
}

void Players_Choice::togglePlayers() {
    scene().prefs().setInt("Players", Computer_Opponent::onePlayer(scene()) ? 2 : 1);
    if (AudioSource* sound = gameObject().getComponent<AudioSource>()) sound->play();
    show();
}

void Players_Choice::show() {
    bool one = Computer_Opponent::onePlayer(scene());
    if (icon) icon->sprite = one ? onePlayer : twoPlayers;
    if (line) line->text = one ? onePlayerLine : twoPlayersLine;
}

void Players_Choice::describe(Describe<Players_Choice>& d) {
    d.GAME_FIELD(icon)
        .GAME_FIELD(onePlayer)
        .GAME_FIELD(twoPlayers)
        .GAME_FIELD(line)
        .GAME_FIELD(onePlayerLine)
        .GAME_FIELD(twoPlayersLine);
    d.GAME_OP(togglePlayers);
}
