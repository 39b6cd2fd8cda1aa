#pragma once
// One row of the high-score list: the rank, the name and the score. The row's first child is
// its background picture and its third child the rank badge (hidden unless the rank has one).
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class Text;

class FieldItem : public Behaviour {
public:
    Ref<Text> playerPosition; ///< rank, 1 to 50
    Ref<Text> playerName;
    Ref<Text> playerPoints;

    static void describe(Describe<FieldItem>& d);
};
