// One frame of the copters duel, both heroes played by the automatic players, on the real
// content at the default step, headless. After a warm-up (the way through the menus to a level
// and 30 s of the first match) each iteration is one engine frame; the ends of matches, the
// defeated hero's explosions, replays and trips through the menus are part of the run, as in
// play. A probe system after every engine system stamps the end of the physics phase (the 2D
// world of heroes, cannons, shots, mobs and bubbles). As for the pirate frame, the seeded duel is
// played three times and the percentiles are of each frame's least time over the plays.
// Counters: fps, p50 and p99 frame cost and p99 over p50 (and of the timed play alone), the
// physics phase's p50, p99 and share, matches over, most objects; and the frame and its physics
// phase over raw Box2D doing the same 2D work: a plain b2World holding the same colliders (one
// fixture each), static for a collider without a body and dynamic under one, set down each
// frame with SetTransform where the game has them, as plain Box2D code would, and stepped once
// (the mirror is brought up to the scene outside the clock; placing and stepping are timed).
// The mirror runs in this program, so its step reads no clock either (see Physics2D.cpp).
#include "app/Game.h"
#include "copters/DuelBot.h"
#include "engine/core/Log.h"
#include "engine/scene/EngineSystem.h"
#include "support/BotGame.h"
#include "support/FrameTimes.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Stamps the moment the physics phase is over: it is the last system, so its physics hook runs
// after the 3D and 2D worlds have stepped.
class PhysicsProbe : public EngineSystem {
public:
    Clock::time_point physicsDone;
    void physics(Scene&) override { physicsDone = Clock::now(); }
};

/// Plain Box2D holding the same 2D colliders as the game, on bodies of the same kinds.
class RawMirror2D {
public:
    RawMirror2D() {
        listener_.began = &began_;
        world_.SetContactListener(&listener_);
    }

    /// Brings the mirror up to the scene as it stands: where each collider's body is to stand
    /// (not measured).
    void follow(const Scene& scene) {
        ++stamp_;
        for (auto& root : scene.roots())
            visit(*root);
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.seen != stamp_) {
                world_.DestroyBody(it->second.body);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    /// One frame's 2D work: the bodies placed where they moved to, one step, the entries.
    void step() {
        for (auto& [key, e] : entries_)
            if (e.moved) e.body->SetTransform(e.at, e.angle);
        began_ = 0;
        world_.Step(1.0f / 60.0f, 8, 3);
        benchmark::DoNotOptimize(began_);
    }

    size_t size() const { return entries_.size(); }

private:
    struct Listener : b2ContactListener {
        int* began = nullptr;
        void BeginContact(b2Contact*) override { ++*began; }
    };
    struct Entry {
        b2Body* body = nullptr;
        b2Vec2 at;
        float angle = 0;
        bool moved = false;
        uint64_t seen = 0;
    };

    void visit(const GameObject& g) {
        if (!g.activeInHierarchy()) return;
        for (auto& comp : g.components()) {
            auto* c = dynamic_cast<Collider2D*>(comp.get());
            if (!c || !c->enabled()) continue;
            GameObject::Pose p = g.worldPose();
            Vec3 right = p.rotation * Vec3::right();
            float angle = std::atan2(right.y, right.x);
            b2Vec2 at{p.position.x, p.position.y};
            auto key = std::make_pair(g.id(), static_cast<const void*>(c));
            auto it = entries_.find(key);
            if (it == entries_.end()) {
                Entry e;
                b2BodyDef bd;
                Rigidbody2D* rb = c->attachedRigidbody();
                bd.type = rb ? b2_dynamicBody : b2_staticBody;
                bd.position = at;
                bd.angle = angle;
                bd.gravityScale = 0;
                bd.allowSleep = false;
                if (rb) bd.linearVelocity = {rb->velocity().x, rb->velocity().y};
                e.body = world_.CreateBody(&bd);
                Collider2DShape s = c->shape();
                float scale = std::max(std::fabs(p.scale.x), std::fabs(p.scale.y));
                b2FixtureDef fd;
                fd.isSensor = c->isTrigger;
                fd.density = 1;
                b2CircleShape circle;
                b2PolygonShape poly;
                if (s.kind == Collider2DShape::Kind::Circle || !s.points || s.points->size() < 3) {
                    circle.m_p.Set(s.offset.x * p.scale.x, s.offset.y * p.scale.y);
                    circle.m_radius = std::max(std::fabs(s.radius) * scale, 0.01f);
                    fd.shape = &circle;
                } else {
                    std::vector<b2Vec2> pts;
                    for (const Vec2& v : *s.points)
                        if (pts.size() < b2_maxPolygonVertices)
                            pts.push_back({(v.x + s.offset.x) * p.scale.x, (v.y + s.offset.y) * p.scale.y});
                    poly.Set(pts.data(), static_cast<int32>(pts.size()));
                    fd.shape = &poly;
                }
                e.body->CreateFixture(&fd);
                it = entries_.emplace(key, e).first;
            }
            Entry& e = it->second;
            e.moved = !(e.body->GetPosition() == at) || e.body->GetAngle() != angle;
            e.at = at;
            e.angle = angle;
            e.seen = stamp_;
        }
        for (size_t i = 0; i < g.childCount(); ++i)
            visit(*g.child(i));
    }

    b2World world_{b2Vec2(0, 0)};
    Listener listener_;
    int began_ = 0;
    std::map<std::pair<uint64_t, const void*>, Entry> entries_;
    uint64_t stamp_ = 0;
};

constexpr int kFrames = 6000; // 100 s of duels at 60 frames a second
constexpr int kPlays = 3;     // the seeded duel played over, for each frame's least time

// One play of the seeded duel on a fresh store: the warm-up, then `frames(body)` runs the body
// once a frame, each frame timed.
template <class Frames>
bool play(bench::Play& out, Frames&& frames, [[maybe_unused]] benchmark::State* timed) {
    return bench::withBotGame("Cannon_Copters", "duel_frame_bench", 30, [&](Game& game) {
        Engine& e = game.engine();
        auto& probe = e.addSystem(std::make_unique<PhysicsProbe>());
        RawMirror2D raw;
        raw.follow(e.scene());
        raw.step();
        out.frame.reserve(kFrames);
        out.physics.reserve(kFrames);
        out.raw.reserve(kFrames);
        frames([&] {
            auto t0 = Clock::now();
            e.frame();
            auto t1 = Clock::now();
            if (timed) timed->PauseTiming();
            raw.follow(e.scene());
            auto t2 = Clock::now();
            raw.step();
            auto t3 = Clock::now();
            if (timed) timed->ResumeTiming();
            out.frame.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            out.physics.push_back(std::chrono::duration<double, std::micro>(probe.physicsDone - t0).count());
            out.raw.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
            out.colliders = std::max(out.colliders, raw.size());
            out.objects = std::max(out.objects, e.scene().objectCount());
        });
        out.games = game.duelBot()->results().size();
    });
}

void BM_DuelFrameByBots(benchmark::State& state) {
    std::vector<bench::Play> plays;
    const bench::Play* timed = bench::playOver(
        state, plays, kPlays, kFrames, [](auto& p, auto&& frames, auto* t) { return play(p, frames, t); });
    if (!timed) return;
    double frameSum = bench::Play::sum(timed->frame);
    state.counters["physics_p50_us"] = bench::percentile(timed->physics, 0.50);
    state.counters["physics_p99_us"] = bench::percentile(timed->physics, 0.99);
    state.counters["physics_share"] = frameSum > 0 ? bench::Play::sum(timed->physics) / frameSum : 0;
    state.counters["matches_over"] = static_cast<double>(timed->games);
    double rawSum = bench::Play::sum(timed->raw);
    state.counters["raw_box2d_us"] = rawSum / static_cast<double>(std::max<size_t>(1, timed->raw.size()));
    state.counters["frame_over_raw_box2d"] = rawSum > 0 ? frameSum / rawSum : 0;
    state.counters["physics_over_raw_box2d"] = rawSum > 0 ? bench::Play::sum(timed->physics) / rawSum : 0;
    state.counters["most_colliders"] = static_cast<double>(timed->colliders);
}

BENCHMARK(BM_DuelFrameByBots)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
