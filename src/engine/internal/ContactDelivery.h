#pragma once
// Handing the contacts a physics step found to the behaviours of both objects: in a fixed order
// (by object id, then collider serial, never by pointer), once per side, to every behaviour the
// object has when its turn comes. Delivery may change anything (disable colliders, deactivate or
// remove objects), so the list holds checked references and each call re-checks them.
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cstdint>
#include <vector>

/// One pair that began to touch, with what the step knows about it (`Extra`).
template <class C, class Extra> struct ContactBegin {
    uint64_t idA, idB, serialA, serialB;
    Ref<C> a, b;
    Ref<GameObject> objA, objB;
    Extra extra;
};

/// Sorts `begins` and calls `call(behaviour, ownCollider, otherCollider, otherObject, extra)` for
/// each behaviour of each side.
template <class C, class Extra, class Call>
void deliverContacts(std::vector<ContactBegin<C, Extra>>& begins, Call call) {
    std::sort(begins.begin(), begins.end(), [](const auto& x, const auto& y) {
        if (x.idA != y.idA) return x.idA < y.idA;
        if (x.idB != y.idB) return x.idB < y.idB;
        if (x.serialA != y.serialA) return x.serialA < y.serialA;
        return x.serialB < y.serialB;
    });
    std::vector<Ref<Behaviour>> receivers;
    auto deliver = [&](const ContactBegin<C, Extra>& ev, bool firstSide) {
        GameObject* own = (firstSide ? ev.objA : ev.objB).get();
        if (!own) return;
        receivers.clear();
        for (Behaviour* bh : own->getComponents<Behaviour>())
            receivers.emplace_back(bh);
        for (auto& r : receivers) {
            C* mine = (firstSide ? ev.a : ev.b).get();
            C* other = (firstSide ? ev.b : ev.a).get();
            GameObject* otherObj = (firstSide ? ev.objB : ev.objA).get();
            Behaviour* bh = r.get();
            if (!bh || !mine || !other || !otherObj) continue;
            call(*bh, mine, other, otherObj, ev.extra);
        }
    };
    for (const auto& ev : begins) {
        deliver(ev, true);
        deliver(ev, false);
    }
}
