#include "copters/Instance_Mobs.h"

#include "common/Tags.h"
#include "copters/DuelNames.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {
constexpr float kFirstMob = 3;
constexpr float kBetweenMobs = 12;
// The witch rides high, whatever her flight does across.
constexpr Vec3 kWitchPlace{0, 782, 0};
} // namespace

void Instance_Mobs::start() {
    routine = startRoutine(spawnNpc());
}

void Instance_Mobs::onDisable() {
    routine.stop();
}

Routine Instance_Mobs::spawnNpc() {
    co_await seconds(kFirstMob);
    for (;;) {
        spawn(scene().random().range(0, 3));
        co_await seconds(kBetweenMobs);
    }
}

void Instance_Mobs::spawn(int kind) {
    // A list that is too short and an empty entry both give null: the turn is skipped with an
    // error and the schedule runs on.
    const GameObject* tmpl =
        static_cast<size_t>(kind) < npc.size() ? npc[static_cast<size_t>(kind)].get() : nullptr;
    if (!tmpl) {
        scene().log().error("Instance_Mobs on " + gameObject().path() + " has no mob template at npc[" +
                            std::to_string(kind) + "]; give it three mob templates");
        return;
    }
    GameObject& sky = gameObject();
    GameObject* mob = scene().instantiate(*tmpl, sky.position(), Quat::identity());
    // The parent is set before scale and place, since both are measured against the sky.
    mob->setParent(&sky, true);
    mob->setLocalScale(Vec3::one());
    if (has(mob->name(), duel::Witch)) mob->setLocalPosition(kWitchPlace);
}

void Instance_Mobs::describe(Describe<Instance_Mobs>& d) {
    d.GAME_FIELD(npc);
}
