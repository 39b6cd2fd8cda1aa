#include "scores/FieldItem.h"

#include "engine/scene/TypeDesc.h"
#include "engine/ui/Text.h"

void FieldItem::describe(Describe<FieldItem>& d) {
    d.GAME_FIELD(playerPosition).GAME_FIELD(playerName).GAME_FIELD(playerPoints);
}
