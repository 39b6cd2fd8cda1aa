#pragma once
// Starts the duel's win tallies afresh: both heroes back to 0 wins when it first runs.
#include "engine/scene/Behaviour.h"

class Delete_Copters_Score : public Behaviour {
public:
    void start() override;
};
