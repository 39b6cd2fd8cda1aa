// The behaviour benchmark's baseline: the two calls a frame makes on each behaviour, as plain
// virtual calls. It lives in a file of its own, where the compiler sees no class of behaviour
// and so cannot turn the calls into a type test and an inlined body; the engine's own loop
// cannot either.
#include "engine/scene/Behaviour.h"

#include <vector>

void callUpdates(const std::vector<Behaviour*>& list) {
    for (Behaviour* b : list)
        b->update();
    for (Behaviour* b : list)
        b->lateUpdate();
}
