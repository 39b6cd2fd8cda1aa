#pragma once
// What the 3D physics tests share: a behaviour that writes down the contacts it receives, an
// engine with round gravity, and makers of objects and shapes.
#include "support/TestEngine.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics3D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace physics3d_test {

/// One contact a behaviour received.
struct Hit {
    uint64_t frame;
    std::string kind; // "collision" or "trigger"
    std::string self;
    std::string other;
    Vec3 point;
    bool operator==(const Hit& o) const {
        return frame == o.frame && kind == o.kind && self == o.self && other == o.other;
    }
};

/// A failed check shows a contact as "frame 3: collision Pirate <- Ball at (0, 1, 0)".
inline void PrintTo(const Hit& h, std::ostream* os) {
    *os << "frame " << h.frame << ": " << h.kind << " " << h.self << " <- " << h.other << " at ";
    PrintTo(h.point, os);
}

/// Writes down every 3D contact its object receives.
class ContactLog : public Behaviour {
public:
    std::vector<Hit>* out = nullptr;
    std::function<void(ContactLog&, GameObject& other)> onHit; ///< extra work inside the delivery

    void onCollisionEnter(const Collision& c) override {
        EXPECT_EQ(c.ownCollider->gameObject().name(), gameObject().name());
        EXPECT_EQ(&c.collider->gameObject(), c.gameObject);
        note("collision", *c.gameObject, c.point);
    }
    void onTriggerEnter(const TriggerEntry& t) override {
        EXPECT_EQ(&t.other->gameObject(), t.gameObject);
        note("trigger", *t.gameObject, {});
    }

private:
    void note(const char* kind, GameObject& other, Vec3 p) {
        if (out) out->push_back({scene().time().frameCount(), kind, gameObject().name(), other.name(), p});
        if (onHit) onHit(*this, other);
    }
};

/// An engine with 3D physics, gravity (0, -10, 0) for round numbers.
inline std::unique_ptr<Engine> physicsEngine() {
    auto e = makeEngine();
    e->physics3D().gravity = {0, -10, 0};
    return e;
}

inline Physics3D& physics(Engine& e) {
    return e.physics3D();
}

template <class T> inline T* add(GameObject* g, std::function<void(T&)> set = {}) {
    auto c = std::make_unique<T>();
    if (set) set(*c);
    return g->addComponent(std::move(c));
}

inline GameObject* object(Scene& s, const std::string& name, Vec3 pos, std::vector<Hit>* log = nullptr) {
    GameObject* g = s.createObject(name);
    g->setPosition(pos);
    if (log) add<ContactLog>(g, [&](ContactLog& c) { c.out = log; });
    return g;
}

inline SphereCollider* sphere(GameObject* g, float r, bool trigger = false) {
    return add<SphereCollider>(g, [&](SphereCollider& c) {
        c.radius = r;
        c.isTrigger = trigger;
    });
}
inline BoxCollider* box(GameObject* g, Vec3 size, bool trigger = false) {
    return add<BoxCollider>(g, [&](BoxCollider& c) {
        c.size = size;
        c.isTrigger = trigger;
    });
}

// Shape makers for the tables below.
using Make = std::function<void(GameObject*)>;
inline Make sphereOf(float r, bool trigger = false) {
    return [=](GameObject* g) { sphere(g, r, trigger); };
}
inline Make boxOf(Vec3 size, bool trigger = false) {
    return [=](GameObject* g) { box(g, size, trigger); };
}
inline Make turnedBoxOf(float side, float yDeg) {
    return [=](GameObject* g) {
        box(g, {side, side, side});
        g->setRotation(Quat::euler(0, yDeg, 0));
    };
}
inline Make capsuleOf(float r, float height, int axis, bool trigger = false) {
    return [=](GameObject* g) {
        add<CapsuleCollider>(g, [&](CapsuleCollider& c) {
            c.radius = r;
            c.height = height;
            c.direction = axis;
            c.isTrigger = trigger;
        });
    };
}
inline Make waterOf(float side) {
    return [=](GameObject* g) {
        add<MeshCollider>(g, [&](MeshCollider& m) { m.setFlatGrid(side, side, 4, 4); });
    };
}

inline std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs)
        out.push_back(c->gameObject().name());
    return out;
}

} // namespace physics3d_test
