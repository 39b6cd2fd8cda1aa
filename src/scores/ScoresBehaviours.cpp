#include "scores/ScoresBehaviours.h"

#include "engine/scene/TypeDesc.h"
#include "scores/Alphabet.h"
#include "scores/EndGame_HighScores.h"
#include "scores/EndGame_Menu.h"
#include "scores/FieldItem.h"
#include "scores/ListScore.h"
#include "scores/SetInitials.h"

void registerScoresBehaviours(Registry& r) {
    r.add<Alphabet>().add<SetInitials>().add<EndGame_Menu>().add<EndGame_HighScores>();
    r.add<ListScore>().add<FieldItem>();
}
