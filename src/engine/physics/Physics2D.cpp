#include "engine/physics/Physics2D.h"

#include "engine/internal/ContactDelivery.h"
#include "engine/internal/ConvexPieces.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

// Every Rigidbody2D is a dynamic body (the solver reports sensors only when one side is
// dynamic) and never sleeps (a sleeping body moved by hand reports nothing). A collider without
// a body gets a static body of its own that follows its object; once its object moves, that
// body turns kinematic (it meets the same bodies as a static one: dynamic ones). The world is
// changed only between steps: the contact listener just counts, and entries are delivered
// after the step.
//
// What goes only where its object is put (a fully frozen body, a collider without a body) is
// moved there by velocity over the step rather than set down: setting a body down files each of
// its shapes in the broadphase again at once, and the step files the moving ones again anyway.
// The object stays the truth: its placement is never written back from such a body, which
// reaches it to within rounding, and a jump longer than a step can carry is still set down.

namespace {
constexpr float kMaxStep = 1.0f / 60.0f;
constexpr int kMaxSubsteps = 16;
constexpr float kPi = 3.14159265358979f;

int substepsOf(float dt) {
    return std::clamp(static_cast<int>(std::ceil(dt / kMaxStep - 1e-3f)), 1, kMaxSubsteps);
}

/// The turn from `from` to `to`, radians, in [-pi, pi].
float turnBetween(float from, float to) {
    return std::remainder(to - from, 2 * kPi);
}

struct Pose2 {
    Vec2 pos;
    float angle = 0; // radians, counter-clockwise
};

/// An object's world placement, in one walk from the root.
struct Pose3 {
    Vec3 pos;
    Quat rot;
    Vec3 scale = Vec3::one();
    Vec2 apply(const Vec2& local) const {
        Vec3 w = pos + rot * Vec3::scale(scale, Vec3{local.x, local.y, 0});
        return {w.x, w.y};
    }
    Pose2 flat() const {
        Vec3 r = rot * Vec3::right();
        return {{pos.x, pos.y}, portable::atan2(r.y, r.x)};
    }
    /// The world's z axis as the object sees it: the same for two poses that differ only by a
    /// turn in the plane.
    Vec3 up() const { return rot.inverse() * Vec3::forward(); }
};

Pose3 poseOf(const GameObject& g) {
    GameObject::Pose w = g.worldPose();
    return {w.position, w.rotation, w.scale};
}

bool near(float a, float b) {
    return std::fabs(a - b) <= 1e-5f * (1.0f + std::fabs(a));
}
bool samePose(const Pose2& a, const Pose2& b) {
    return near(a.pos.x, b.pos.x) && near(a.pos.y, b.pos.y) && near(a.angle, b.angle);
}

uint64_t pairKey(uint64_t a, uint64_t b) {
    if (a > b) std::swap(a, b);
    return (a << 32) | (b & 0xFFFFFFFFu);
}

} // namespace

// Box2D times every phase of every step for its profile (b2World::GetProfile), reading the clock
// some fourteen times a step; the game never reads that profile, and on a virtual machine reading
// the clock can cost more than a whole small step. This program's own timer takes the place of
// Box2D's: the library calls its timer through the dynamic linker, which finds the program's
// first. (A browser build links Box2D in whole and keeps its timer.)
#if !defined(__EMSCRIPTEN__) && defined(__linux__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0;
}
#endif

// ---- the world -------------------------------------------------------------------------------------

struct Physics2D::Impl : b2ContactListener, b2ContactFilter {
    struct BodyRec {
        Rigidbody2D* rb = nullptr;
        GameObject* obj = nullptr;
        b2Body* body = nullptr;
        Pose2 pose; // the object's placement as last seen or written
        bool fixedRotation = false;
        bool placed = false; // frozen on every axis: it goes only where its object is put
        b2Vec2 aim;          // the velocity that takes it there over this frame's step
        float aimTurn = 0;
        Vec3 scale, up; // its object's world scale and tilt this frame
    };
    struct ColRec {
        Collider2D* col = nullptr;
        GameObject* obj = nullptr;
        uint64_t serial = 0;
        std::vector<b2Fixture*> fixtures;
        b2Body* attached = nullptr;  // the body the fixtures are on
        b2Body* fixedBody = nullptr; // its own static body, when no body is above it
        Pose2 fixedPose;
        std::vector<float> geometry; // what the fixtures were built from (body space, metres)
        bool trigger = false;
        uint64_t group = 0;
        bool reported = false; // a bad outline was logged for this geometry
        // What the last sync saw: while the object (and those above it) stays put, the shape
        // and the bodies stay as they were, there is nothing to do.
        bool synced = false;
        uint64_t syncedAt = 0; // the scene's count of transform changes then
        uint64_t epoch = 0;    // the world's count of body changes then
        // What its shape was built in: the body it rides on (null: its own fixed body) and the
        // scale and tilt of that body's object (or its own). While nothing between it and that
        // object moves and those stay, only the whole moved, and the shape on the body is as built.
        BodyRec* owner = nullptr;
        uint64_t ownerAt = 0; // the scene's count of tree changes when the owner was found
        Vec3 frameScale, frameUp;
        Collider2DShape::Kind kind = Collider2DShape::Kind::Circle;
        Vec2 offset;
        float radius = 0;
        std::vector<Vec2> points;
    };

    b2World world{b2Vec2(0, 0)};
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<ColRec>> colliders;
    std::unordered_map<uint64_t, ColRec*> bySerial;
    std::unordered_map<uint64_t, int> counts; // collider pair → overlapping fixture pairs
    std::unordered_set<uint64_t> touchingAtStart;
    std::vector<uint64_t> began;
    uint64_t nextSerial = 0;
    uint64_t epoch = 1;         // bodies made or removed, and the scale set: each collider is placed again
    float scale = 1;            // metres per unit
    std::vector<float> scratch; // a collider's geometry as it is now
    std::vector<std::pair<b2Body*, b2Vec2>> held;
    std::vector<b2Body*> sent;               // colliders' own bodies sent on by velocity in this step
    std::vector<std::vector<b2Vec2>> pieces; // an outline cut up, when reshaping
    Log* log = nullptr;

    Impl() {
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    static ColRec* recOf(b2Fixture* f) { return reinterpret_cast<ColRec*>(f->GetUserData().pointer); }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        uint64_t ga = recOf(fa)->group;
        if (ga != 0 && ga == recOf(fb)->group) return false; // a shot and its own shooter
        return b2ContactFilter::ShouldCollide(fa, fb);
    }

    void BeginContact(b2Contact* c) override {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        uint64_t key = pairKey(recOf(fa)->serial, recOf(fb)->serial);
        if (++counts[key] == 1 && !touchingAtStart.count(key)) began.push_back(key);
    }
    void EndContact(b2Contact* c) override {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        auto it = counts.find(pairKey(recOf(fa)->serial, recOf(fb)->serial));
        if (it != counts.end() && --it->second <= 0) counts.erase(it);
    }

    void error(const std::string& text) const {
        if (log) log->error(text);
    }

    b2Vec2 metres(const Vec2& v) const { return {v.x * scale, v.y * scale}; }

    // ---- fixtures ----

    void dropFixtures(ColRec& c) {
        assert(!world.IsLocked());
        for (b2Fixture* f : c.fixtures)
            c.attached->DestroyFixture(f);
        c.fixtures.clear();
        c.attached = nullptr;
        c.geometry.clear();
    }
    void dropFixedBody(ColRec& c) {
        if (!c.fixedBody) return;
        if (c.attached == c.fixedBody) dropFixtures(c);
        world.DestroyBody(c.fixedBody);
        c.fixedBody = nullptr;
    }

    /// The collider's shape in the space of a body placed at `frame`, in metres.
    void geometryOf(const ColRec& c, const Pose2& frame, std::vector<float>& g) const {
        Collider2DShape s = c.col->shape();
        Pose3 p = poseOf(*c.obj);
        float cs = portable::cos(-frame.angle), sn = portable::sin(-frame.angle);
        auto toBody = [&](const Vec2& local, std::vector<float>& out) {
            Vec2 w = p.apply(local) - frame.pos;
            out.push_back((cs * w.x - sn * w.y) * scale);
            out.push_back((sn * w.x + cs * w.y) * scale);
        };
        g.clear();
        if (s.kind == Collider2DShape::Kind::Circle) {
            g.push_back(0);
            toBody(s.offset, g);
            g.push_back(std::fabs(s.radius) * std::max(std::fabs(p.scale.x), std::fabs(p.scale.y)) * scale);
        } else {
            g.push_back(1);
            for (const Vec2& v : *s.points)
                toBody(v + s.offset, g);
        }
    }

    // The shape as the last sync saw it.
    static bool sameShape(const ColRec& c, const Collider2DShape& s) {
        if (s.kind != c.kind || !(s.offset == c.offset)) return false;
        if (s.kind == Collider2DShape::Kind::Circle) return s.radius == c.radius;
        return s.points && *s.points == c.points;
    }
    static void keepShape(ColRec& c, const Collider2DShape& s) {
        c.kind = s.kind;
        c.offset = s.offset;
        c.radius = s.radius;
        if (s.kind == Collider2DShape::Kind::Polygon && s.points)
            c.points = *s.points;
        else
            c.points.clear();
    }

    static bool sameGeometry(const std::vector<float>& a, const std::vector<float>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!near(a[i], b[i])) return false;
        return true;
    }

    void buildFixtures(ColRec& c, b2Body* body, std::vector<float> g) {
        assert(!world.IsLocked());
        c.attached = body;
        c.geometry = std::move(g);
        b2FixtureDef fd;
        fd.density = 1;
        fd.friction = 0.2f;
        fd.isSensor = c.trigger;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        const std::vector<float>& geo = c.geometry;
        if (geo[0] == 0) {
            if (!(geo[3] > 1e-6f)) {
                if (!c.reported)
                    error("CircleCollider2D on " + c.obj->path() + " has no size; give it a radius above 0");
                c.reported = true;
                return;
            }
            b2CircleShape circle;
            circle.m_p.Set(geo[1], geo[2]);
            circle.m_radius = geo[3];
            fd.shape = &circle;
            c.fixtures.push_back(body->CreateFixture(&fd));
            c.reported = false;
            return;
        }
        std::vector<b2Vec2> pts;
        for (size_t i = 1; i + 1 < geo.size(); i += 2)
            pts.push_back({geo[i], geo[i + 1]});
        std::vector<std::vector<b2Vec2>> pieces;
        bool clean = convexPieces(pts, pieces);
        if (!clean && !c.reported)
            error("PolygonCollider2D on " + c.obj->path() +
                  (pieces.empty() ? " encloses no area and takes no part in physics"
                                  : " crosses itself; only part of it takes part in physics") +
                  ": give its points in order around a simple outline");
        c.reported = !clean;
        for (auto& piece : pieces) {
            b2PolygonShape poly;
            poly.Set(piece.data(), static_cast<int32>(piece.size()));
            fd.shape = &poly;
            c.fixtures.push_back(body->CreateFixture(&fd));
        }
    }

    /// Gives a shape of one fixture on a moving body its new outline in place (a shield that
    /// pulses, a cannon that swings on its hero): cheaper than making it again, and its contacts
    /// go on. The step files the body's shapes again as it moves them; a still body's shapes are
    /// not filed again, so a shape on a static body is made again instead, and so is one that
    /// no longer cuts into one convex piece.
    bool reshape(ColRec& c, const std::vector<float>& g) {
        if (c.fixtures.size() != 1 || c.geometry.empty() || g[0] != c.geometry[0] || !c.attached ||
            c.attached->GetType() == b2_staticBody)
            return false;
        b2Shape* shape = c.fixtures[0]->GetShape();
        if (g[0] == 0) {
            if (!(g[3] > 1e-6f)) return false;
            auto* circle = static_cast<b2CircleShape*>(shape);
            circle->m_p.Set(g[1], g[2]);
            circle->m_radius = g[3];
        } else {
            std::vector<b2Vec2> pts;
            for (size_t i = 1; i + 1 < g.size(); i += 2)
                pts.push_back({g[i], g[i + 1]});
            pieces.clear();
            if (!convexPieces(pts, pieces) || pieces.size() != 1) return false;
            static_cast<b2PolygonShape*>(shape)->Set(pieces[0].data(), static_cast<int32>(pieces[0].size()));
        }
        c.geometry = g;
        c.attached->ResetMassData();
        return true;
    }

    // ---- bodies ----

    BodyRec* bodyAbove(const GameObject& g) const {
        for (const GameObject* o = &g; o; o = o->parent())
            if (auto* rb = o->getComponent<Rigidbody2D>(); rb && rb->slot_ != Rigidbody2D::kNoSlot)
                return bodies[rb->slot_].get();
        return nullptr;
    }

    void makeBody(BodyRec& b) {
        assert(!world.IsLocked());
        ++epoch;
        b.pose = poseOf(*b.obj).flat();
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position = metres(b.pose.pos);
        bd.angle = b.pose.angle;
        bd.fixedRotation = b.fixedRotation = b.rb->freezeRotation;
        bd.gravityScale = b.rb->gravityScale;
        bd.allowSleep = false;
        bd.linearVelocity = metres(b.rb->velocity_);
        bd.angularVelocity = b.rb->angularVelocity_ * kDeg2Rad;
        b.body = world.CreateBody(&bd);
    }

    void destroyBody(BodyRec& b) {
        if (!b.body) return;
        assert(!world.IsLocked());
        ++epoch;
        // Colliders riding on it go back to being placed at the next step.
        for (auto& c : colliders)
            if (c->attached == b.body) dropFixtures(*c);
        b.rb->velocity_ = Vec2{b.body->GetLinearVelocity().x, b.body->GetLinearVelocity().y} / scale;
        b.rb->angularVelocity_ = b.body->GetAngularVelocity() * kRad2Deg;
        world.DestroyBody(b.body);
        b.body = nullptr;
    }

    /// The velocity that carries `body` onto `to` over a step of `dt` in `substeps`, or false when
    /// that is further than the solver moves a body in a step (Box2D's limits, with room).
    bool aimFor(const b2Body& body, const Pose2& to, float dt, int substeps, b2Vec2& v, float& turn) const {
        b2Vec2 at = metres(to.pos);
        // The solver moves the centre of mass and turns about it.
        b2Vec2 centre = at + b2Mul(b2Rot(to.angle), body.GetLocalCenter());
        b2Vec2 d = centre - body.GetWorldCenter();
        float a = turnBetween(body.GetAngle(), to.angle);
        float n = static_cast<float>(substeps);
        float reach = 0.5f * b2_maxTranslation * n;
        if (!(d.LengthSquared() <= reach * reach) || !(std::fabs(a) <= 0.25f * b2_maxRotation * n))
            return false;
        v = (1.0f / dt) * d;
        turn = a / dt;
        return true;
    }

    /// Sends a body that goes only where it is put on to `to` for this step (or sets it down there).
    bool send(b2Body& body, const Pose2& to, float dt, b2Vec2& v, float& turn) {
        if (aimFor(body, to, dt, substepsOf(dt), v, turn)) return true;
        body.SetTransform(metres(to.pos), to.angle);
        v.SetZero();
        turn = 0;
        return false;
    }

    void syncBodies(float dt) {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            b.placed = b.rb->freezePositionX && b.rb->freezePositionY && b.rb->freezeRotation;
            b.aim.SetZero();
            b.aimTurn = 0;
            Pose3 full = poseOf(*b.obj);
            b.scale = full.scale;
            b.up = full.up();
            if (!b.body) {
                makeBody(b);
                continue;
            }
            Pose2 now = full.flat();
            if (b.placed) {
                if (!samePose(now, b.pose)) { // moved by hand or by a parent
                    send(*b.body, now, dt, b.aim, b.aimTurn);
                    b.pose = now;
                }
            } else if (!samePose(now, b.pose)) { // moved by hand or by a parent
                b.body->SetTransform(metres(now.pos), now.angle);
                b.pose = now;
            }
            if (b.body->GetGravityScale() != b.rb->gravityScale) b.body->SetGravityScale(b.rb->gravityScale);
            if (b.fixedRotation != b.rb->freezeRotation) {
                b.fixedRotation = b.rb->freezeRotation;
                b.body->SetFixedRotation(b.fixedRotation);
            }
        }
    }

    /// Moves a collider's own body to where its object now stands.
    void moveFixed(ColRec& c, const Pose2& now, float dt) {
        if (samePose(now, c.fixedPose)) return;
        if (c.fixedBody->GetType() == b2_staticBody) { // it moves: from now on it is sent
            c.fixedBody->SetType(b2_kinematicBody);
            c.fixedBody->SetSleepingAllowed(false);
        }
        b2Vec2 v;
        float turn;
        if (send(*c.fixedBody, now, dt, v, turn)) {
            c.fixedBody->SetLinearVelocity(v);
            c.fixedBody->SetAngularVelocity(turn);
            sent.push_back(c.fixedBody);
        }
        c.fixedPose = now;
    }

    /// True when `g` or anything above it, up to `top` (not counted), moved after `count`, or
    /// `top` is no longer above it.
    static bool movedBelow(const GameObject& g, const GameObject& top, uint64_t count) {
        for (const GameObject* o = &g; o; o = o->parent()) {
            if (o == &top) return false;
            if (o->movedAt() > count) return true;
        }
        return true;
    }

    void syncColliders(uint64_t transformChanges, uint64_t treeChanges, float dt) {
        for (auto& cp : colliders) {
            ColRec& c = *cp;
            Collider2DShape shape = c.col->shape();
            if (c.synced && c.epoch == epoch && c.col->isTrigger == c.trigger && c.col->group == c.group &&
                sameShape(c, shape)) {
                if (!c.obj->movedSince(c.syncedAt)) continue;
                if (c.owner) {
                    if (!movedBelow(*c.obj, *c.owner->obj, c.syncedAt) && c.owner->scale == c.frameScale &&
                        c.owner->up == c.frameUp) {
                        c.syncedAt = transformChanges;
                        continue;
                    }
                } else if (c.fixedBody) {
                    Pose3 p = poseOf(*c.obj);
                    if (p.scale == c.frameScale && p.up() == c.frameUp) {
                        moveFixed(c, p.flat(), dt);
                        c.syncedAt = transformChanges;
                        continue;
                    }
                }
            }
            // The body above it is the same while no body was made or removed and the tree stands.
            bool ownerKnown = c.synced && c.epoch == epoch && c.ownerAt == treeChanges;
            c.synced = true;
            c.syncedAt = transformChanges;
            c.epoch = epoch;
            keepShape(c, shape);
            BodyRec* owner = ownerKnown ? c.owner : bodyAbove(*c.obj);
            c.owner = owner;
            c.ownerAt = treeChanges;
            b2Body* target;
            Pose2 frame;
            if (owner) {
                dropFixedBody(c);
                target = owner->body;
                frame = owner->pose;
                c.frameScale = owner->scale;
                c.frameUp = owner->up;
            } else {
                Pose3 full = poseOf(*c.obj);
                Pose2 now = full.flat();
                c.frameScale = full.scale;
                c.frameUp = full.up();
                if (!c.fixedBody) {
                    if (c.attached) dropFixtures(c);
                    b2BodyDef bd;
                    bd.type = b2_staticBody;
                    bd.position = metres(now.pos);
                    bd.angle = now.angle;
                    c.fixedBody = world.CreateBody(&bd);
                    c.fixedPose = now;
                } else {
                    moveFixed(c, now, dt);
                }
                target = c.fixedBody;
                frame = c.fixedPose;
            }
            bool trigger = c.col->isTrigger;
            geometryOf(c, frame, scratch);
            if (c.attached == target && trigger == c.trigger && c.group == c.col->group &&
                (sameGeometry(scratch, c.geometry) || reshape(c, scratch)))
                continue;
            if (c.attached) dropFixtures(c);
            c.trigger = trigger;
            c.group = c.col->group;
            buildFixtures(c, target, scratch);
        }
    }

    void writeBack() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.body || b.placed) continue;
            b2Vec2 p = b.body->GetPosition();
            Pose2 now{{p.x / scale, p.y / scale}, b.body->GetAngle()};
            if (now.pos == b.pose.pos && now.angle == b.pose.angle) continue;
            GameObject& g = *b.obj;
            Vec3 old = g.position();
            g.setPosition({now.pos.x, now.pos.y, old.z});
            if (now.angle != b.pose.angle)
                g.setRotation(Quat::angleAxis((now.angle - b.pose.angle) * kRad2Deg, Vec3::forward()) *
                              g.rotation());
            b.pose = poseOf(g).flat();
        }
    }

    void step(float dt, const Vec2& gravity) {
        world.SetGravity(metres(gravity));
        int n = substepsOf(dt);
        float h = dt / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            held.clear();
            for (auto& bp : bodies) {
                Rigidbody2D& rb = *bp->rb;
                if (bp->body && bp->placed) { // pushes and gravity do not turn it from its way
                    bp->body->SetLinearVelocity(bp->aim);
                    bp->body->SetAngularVelocity(bp->aimTurn);
                    continue;
                }
                if (bp->body && rb.freezeRotation)
                    bp->body->SetAngularVelocity(0); // fixed rotation still spins when told to
                if (!bp->body || (!rb.freezePositionX && !rb.freezePositionY)) continue;
                b2Vec2 v = bp->body->GetLinearVelocity();
                if (rb.freezePositionX) v.x = 0;
                if (rb.freezePositionY) v.y = 0;
                bp->body->SetLinearVelocity(v);
                held.emplace_back(bp->body, bp->body->GetPosition());
            }
            world.Step(h, 8, 3);
            for (auto& [body, at] : held) {
                auto* rb = bodyOwner(body);
                b2Vec2 p = body->GetPosition();
                b2Vec2 fixedAt{rb->freezePositionX ? at.x : p.x, rb->freezePositionY ? at.y : p.y};
                if (fixedAt != p) body->SetTransform(fixedAt, body->GetAngle());
                b2Vec2 v = body->GetLinearVelocity();
                if (rb->freezePositionX) v.x = 0;
                if (rb->freezePositionY) v.y = 0;
                body->SetLinearVelocity(v);
            }
        }
        // Those sent along stop where they were sent; one that something pushed off its place is
        // set down there.
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.body || !b.placed) continue;
            b2Vec2 at = metres(b.pose.pos);
            b2Vec2 p = b.body->GetPosition();
            if (!near(p.x, at.x) || !near(p.y, at.y) ||
                !near(turnBetween(b.pose.angle, b.body->GetAngle()), 0))
                b.body->SetTransform(at, b.pose.angle);
            b.body->SetLinearVelocity(b2Vec2_zero);
            b.body->SetAngularVelocity(0);
        }
        for (b2Body* body : sent) {
            body->SetLinearVelocity(b2Vec2_zero);
            body->SetAngularVelocity(0);
        }
        sent.clear();
        // A step finds overlaps where bodies stood before it moved them; the contacts are brought
        // up to where they stand now, so an entry comes in the frame the shapes begin to overlap.
        // (That is what a step of no time does, without the rest of a step's work and its timers.)
        auto& contacts = const_cast<b2ContactManager&>(world.GetContactManager());
        contacts.FindNewContacts();
        contacts.Collide();
    }

    Rigidbody2D* bodyOwner(b2Body* body) const {
        for (auto& bp : bodies)
            if (bp->body == body) return bp->rb;
        return nullptr;
    }
};

// ---- the system --------------------------------------------------------------------------------------

Physics2D::Physics2D() : impl_(std::make_unique<Impl>()) {}

Physics2D::~Physics2D() {
    for (auto& c : impl_->colliders) {
        c->col->world_ = nullptr;
        c->col->slot_ = Collider2D::kNoSlot;
    }
    for (auto& b : impl_->bodies) {
        b->rb->world_ = nullptr;
        b->rb->slot_ = Rigidbody2D::kNoSlot;
    }
    impl_->world.SetContactListener(nullptr);
}

size_t Physics2D::bodyCount() const {
    return impl_->bodies.size();
}
size_t Physics2D::colliderCount() const {
    return impl_->colliders.size();
}

void Physics2D::add(Collider2D& c) {
    if (c.slot_ != Collider2D::kNoSlot) return;
    Impl& w = *impl_;
    if (!w.log && c.inScene()) w.log = &c.scene().log();
    auto rec = std::make_unique<Impl::ColRec>();
    rec->col = &c;
    rec->obj = &c.gameObject();
    rec->serial = ++w.nextSerial;
    w.bySerial[rec->serial] = rec.get();
    c.world_ = this;
    c.slot_ = static_cast<uint32_t>(w.colliders.size());
    w.colliders.push_back(std::move(rec));
}

void Physics2D::remove(Collider2D& c) {
    if (c.slot_ == Collider2D::kNoSlot) return;
    Impl& w = *impl_;
    uint32_t i = c.slot_;
    assert(i < w.colliders.size() && w.colliders[i]->col == &c);
    Impl::ColRec& rec = *w.colliders[i];
    if (rec.attached) w.dropFixtures(rec);
    w.dropFixedBody(rec);
    w.bySerial.erase(rec.serial);
    if (i + 1 != w.colliders.size()) {
        w.colliders[i] = std::move(w.colliders.back());
        w.colliders[i]->col->slot_ = i;
    }
    w.colliders.pop_back();
    c.slot_ = Collider2D::kNoSlot;
    c.world_ = nullptr;
}

void Physics2D::add(Rigidbody2D& b) {
    if (b.slot_ != Rigidbody2D::kNoSlot) return;
    Impl& w = *impl_;
    auto rec = std::make_unique<Impl::BodyRec>();
    rec->rb = &b;
    rec->obj = &b.gameObject();
    b.world_ = this;
    b.slot_ = static_cast<uint32_t>(w.bodies.size());
    w.bodies.push_back(std::move(rec));
}

void Physics2D::remove(Rigidbody2D& b) {
    if (b.slot_ == Rigidbody2D::kNoSlot) return;
    Impl& w = *impl_;
    uint32_t i = b.slot_;
    assert(i < w.bodies.size() && w.bodies[i]->rb == &b);
    w.destroyBody(*w.bodies[i]);
    if (i + 1 != w.bodies.size()) {
        w.bodies[i] = std::move(w.bodies.back());
        w.bodies[i]->rb->slot_ = i;
    }
    w.bodies.pop_back();
    b.slot_ = Rigidbody2D::kNoSlot;
    b.world_ = nullptr;
}

Vec2 Physics2D::velocityOf(const Rigidbody2D& b) const {
    if (b.slot_ == Rigidbody2D::kNoSlot) return b.velocity_;
    const b2Body* body = impl_->bodies[b.slot_]->body;
    if (!body) return b.velocity_;
    return Vec2{body->GetLinearVelocity().x, body->GetLinearVelocity().y} / impl_->scale;
}

void Physics2D::setVelocity(Rigidbody2D& b, const Vec2& v) {
    if (b.slot_ == Rigidbody2D::kNoSlot) return;
    if (b2Body* body = impl_->bodies[b.slot_]->body) body->SetLinearVelocity(impl_->metres(v));
}

float Physics2D::angularVelocityOf(const Rigidbody2D& b) const {
    if (b.slot_ == Rigidbody2D::kNoSlot) return b.angularVelocity_;
    const b2Body* body = impl_->bodies[b.slot_]->body;
    return body ? body->GetAngularVelocity() * kRad2Deg : b.angularVelocity_;
}

void Physics2D::setAngularVelocity(Rigidbody2D& b, float degreesPerSecond) {
    if (b.slot_ == Rigidbody2D::kNoSlot) return;
    if (b2Body* body = impl_->bodies[b.slot_]->body) body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

// ---- the frame -------------------------------------------------------------------------------------------

void Physics2D::physics(Scene& scene) {
    Impl& w = *impl_;
    if (!w.log) w.log = &scene.log();
    float dt = scene.time().deltaTime();
    if (dt <= 0) return; // paused
    if (w.bodies.empty() && w.colliders.empty()) return;
    if (w.world.GetBodyCount() == 0 && metresPerUnit > 0 && w.scale != metresPerUnit) {
        w.scale = metresPerUnit; // fixed from the first body on
        ++w.epoch;
    }

    // Pairs that overlap now; rebuilding fixtures below must not make them begin again.
    w.touchingAtStart.clear();
    for (auto& [key, n] : w.counts)
        w.touchingAtStart.insert(key);
    w.began.clear();

    w.syncBodies(dt);
    w.syncColliders(scene.transformChanges(), scene.structureChanges(), dt);
    w.step(dt, gravity);
    w.writeBack();

    if (w.began.empty()) return;
    std::sort(w.began.begin(), w.began.end());
    w.began.erase(std::unique(w.began.begin(), w.began.end()), w.began.end());

    struct Nothing {};
    std::vector<ContactBegin<Collider2D, Nothing>> entries;
    for (uint64_t key : w.began) {
        auto ia = w.bySerial.find(key >> 32), ib = w.bySerial.find(key & 0xFFFFFFFFu);
        if (ia == w.bySerial.end() || ib == w.bySerial.end()) continue;
        Impl::ColRec* a = ia->second;
        Impl::ColRec* b = ib->second;
        if (b->obj->id() < a->obj->id() || (b->obj->id() == a->obj->id() && b->serial < a->serial))
            std::swap(a, b);
        entries.push_back({a->obj->id(), b->obj->id(), a->serial, b->serial, Ref<Collider2D>(a->col),
                           Ref<Collider2D>(b->col), Ref<GameObject>(a->obj), Ref<GameObject>(b->obj),
                           Nothing{}});
    }
    // Delivery may add or remove bodies and colliders (the world is not stepping now: removals
    // apply at once, additions at the next step).
    deliverContacts(entries,
                    [](Behaviour& bh, Collider2D* mine, Collider2D* other, GameObject* otherObj, Nothing) {
                        bh.onTriggerEnter2D(TriggerEntry2D{other, otherObj, mine});
                    });
}
