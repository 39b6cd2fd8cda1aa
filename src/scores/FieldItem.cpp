/*
 * Lists the row's three text references for its class description.
 */
#include "scores/FieldItem.h"

#include "engine/Text.h"
#include "engine/TypeDesc.h"

void FieldItem::describe(Describe<FieldItem>& d) {
    d.FIELD(playerPosition).FIELD(playerName).FIELD(playerPoints);
}
