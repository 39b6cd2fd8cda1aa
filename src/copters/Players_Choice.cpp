#include "copters/Players_Choice.h"

#include "copters/Computer_Opponent.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Text.h"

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
    d.FIELD(icon).FIELD(onePlayer).FIELD(twoPlayers).FIELD(line).FIELD(onePlayerLine).FIELD(twoPlayersLine);
    d.OP(togglePlayers);
}
