#include "copters/Mirror_Flight.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <cmath>

void Mirror_Flight::start() {
    mirrored = scene().random().range(0, 2) == 1;
    if (!mirrored) return;
    if (turnAround) {
        Vec3 s = gameObject().localScale();
        gameObject().setLocalScale({-std::fabs(s.x), s.y, s.z});
    }
    lateUpdate();
}

void Mirror_Flight::lateUpdate() {
    if (!mirrored) return;
    Vec3 p = gameObject().localPosition();
    if (p.x == written_) return; // not moved since: nothing to turn
    written_ = -p.x;
    gameObject().setLocalPosition({written_, p.y, p.z});
}

void Mirror_Flight::describe(Describe<Mirror_Flight>& d) {
    d.GAME_FIELD(turnAround).GAME_FIELD(mirrored);
}
