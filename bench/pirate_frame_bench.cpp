// One frame of the full pirate scene, played by the automatic player, against the raw physics
// work on the same colliders in the same frames. The game runs headless on the real content at
// the default step; after a warm-up (the start tap and 30 s of hazards) each iteration is one
// engine frame: 36,000 frames, ten minutes of play with the bot's deaths and restarts.
//
// The baseline is plain Bullet doing the contact work the frame needs: a collision world that
// mirrors every collider taking part in contacts (shape, size, where its object stands), brought
// up to date after each frame outside the measure, then timed finding the pairs that touch and
// those that began, as the engine's physics phase must. Colliders that only answer queries (the
// water) stay out of it, and a pair of colliders that both stood still since the last frame is
// not looked at again, as a hand-written Bullet game would do it.
//
// The seeded game is played three times, on a fresh store each time, and plays the same frames
// each time; the percentiles are of each frame's least time over the three plays, so that a
// stall of the machine in one play is not taken for a slow frame of the game.
//
// With PIRATE_FRAME_LOG=F in the environment each play also writes F.1, F.2, F.3: one line a
// frame with its time and that of each phase (read by a probe that runs last in every phase, so
// a phase's time is from the end of the one before), the objects made or removed and the scene's
// tree changes in it, to find out what the slow frames are. The probe costs a little time a frame.
//
// Counters: fps over the timed (last) play; frame p50 and p99 and p99 over p50 of the least
// times, and p99 over p50 of the timed play alone; the raw physics work per frame and the
// frame's mean cost over it; games ended and the most objects at once.
#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics3D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "pirate/PirateBot.h"
#include "support/BotGame.h"
#include "support/FrameTimes.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr float kTolerance = 0.01f;

btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// ---- the raw mirror ------------------------------------------------------------------------------

/// Plain Bullet holding the same contact colliders as the game, placed where the game has them.
class RawMirror {
public:
    RawMirror() { dispatcher_.setNearCallback(&RawMirror::near); }
    ~RawMirror() {
        for (auto& [key, e] : entries_)
            world_.removeCollisionObject(&e->body);
    }

    /// Brings the mirror up to the scene as it stands (not measured).
    void follow(const Scene& scene) {
        ++stamp_;
        for (auto& root : scene.roots())
            visit(*root);
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second->seen != stamp_) {
                world_.removeCollisionObject(&it->second->body);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    /// The contact work of one frame: pairs, touching pairs, the pairs that began.
    void step() {
        world_.performDiscreteCollisionDetection();
        now_.clear();
        for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
            btPersistentManifold* mf = dispatcher_.getManifoldByIndexInternal(m);
            bool touches = false;
            for (int j = 0; j < mf->getNumContacts(); ++j)
                if (mf->getContactPoint(j).getDistance() <= kTolerance) touches = true;
            if (!touches) continue;
            auto a = static_cast<uint64_t>(mf->getBody0()->getUserIndex());
            auto b = static_cast<uint64_t>(mf->getBody1()->getUserIndex());
            now_.push_back(a < b ? (a << 32 | b) : (b << 32 | a));
        }
        std::sort(now_.begin(), now_.end());
        began_.clear();
        std::set_difference(now_.begin(), now_.end(), touching_.begin(), touching_.end(),
                            std::back_inserter(began_));
        touching_.swap(now_);
        for (auto& [key, e] : entries_)
            e->still = true; // until the next follow says otherwise
        benchmark::DoNotOptimize(began_.data());
    }

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        btCollisionObject body;
        std::unique_ptr<btCollisionShape> shape;
        uint64_t seen = 0;
        bool still = false; // stood where it stands through the last step
    };

    static void near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto* a = static_cast<Entry*>(
            static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->getUserPointer());
        auto* b = static_cast<Entry*>(
            static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->getUserPointer());
        if (a->still && b->still && pair.m_algorithm) return; // nothing changed between them
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    static std::unique_ptr<btCollisionShape> shapeOf(const ColliderShape& s, const Vec3& scale) {
        auto big = [](float a, float b) { return std::max(std::fabs(a), std::fabs(b)); };
        switch (s.kind) {
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::fabs(s.radius) *
                                                   std::max(big(scale.x, scale.y), std::fabs(scale.z)));
        case ColliderShape::Kind::Capsule: {
            float r = std::fabs(s.radius) * big(scale.x, scale.z);
            float h = std::max(std::fabs(s.height * scale.y) - 2 * r, 0.0f);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(btVector3(std::fabs(s.size.x * scale.x),
                                                          std::fabs(s.size.y * scale.y),
                                                          std::fabs(s.size.z * scale.z)) *
                                                0.5f);
        case ColliderShape::Kind::Mesh:
            return nullptr; // the game's one mesh is the water, which only answers queries
        }
        return nullptr;
    }

    void visit(const GameObject& g) {
        if (!g.activeInHierarchy()) return;
        for (auto& comp : g.components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || !c->inWorld() || c->queryOnly) continue;
            ColliderShape s = c->shape();
            GameObject::Pose p = g.worldPose();
            Vec3 origin = p.position + p.rotation * Vec3::scale(p.scale, s.center);
            btTransform t(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w), bt(origin));
            auto key = std::make_pair(g.id(), static_cast<const void*>(c));
            auto it = entries_.find(key);
            if (it == entries_.end()) {
                auto e = std::make_unique<Entry>();
                e->shape = shapeOf(s, p.scale);
                if (!e->shape) continue;
                e->body.setCollisionShape(e->shape.get());
                e->body.setWorldTransform(t);
                e->body.setUserPointer(e.get());
                e->body.setUserIndex(static_cast<int>(++serial_));
                if (c->isTrigger) e->body.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
                world_.addCollisionObject(&e->body);
                it = entries_.emplace(key, std::move(e)).first;
            } else if (!(it->second->body.getWorldTransform() == t)) {
                it->second->body.setWorldTransform(t);
                world_.updateSingleAabb(&it->second->body);
                it->second->still = false;
            }
            it->second->seen = stamp_;
        }
        for (size_t i = 0; i < g.childCount(); ++i)
            visit(*g.child(i));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    std::map<std::pair<uint64_t, const void*>, std::unique_ptr<Entry>> entries_;
    std::vector<uint64_t> touching_, now_, began_;
    uint64_t stamp_ = 0;
    uint64_t serial_ = 0;
};

// ---- the frame log ---------------------------------------------------------------------------------

/// Notes when each phase of a frame ends (added last, it runs after every other system's part).
class PhaseProbe : public EngineSystem {
public:
    Clock::time_point at[6];
    void physics(Scene&) override { at[0] = Clock::now(); }
    void input(Scene&) override { at[1] = Clock::now(); }
    void pointerEvents(Scene&) override { at[2] = Clock::now(); }
    void animate(Scene&) override { at[3] = Clock::now(); }
    void endFrame(Scene&) override { at[4] = Clock::now(); }
    void draw(Scene&) override { at[5] = Clock::now(); }
};

/// One line a frame: what it took, phase by phase, and what changed in the scene.
class FrameLog {
public:
    FrameLog(Engine& e, int play) : engine_(e) {
        const char* base = std::getenv("PIRATE_FRAME_LOG");
        if (!base || !*base) return;
        out_ = std::fopen((std::string(base) + "." + std::to_string(play)).c_str(), "w");
        if (!out_) return;
        probe_ = &e.addSystem(std::make_unique<PhaseProbe>());
        std::fprintf(out_, "frame\ttotal_us\tphysics_us\tinput_us\tpointer_us\tupdate_us\tlate_us\tdraw_us"
                           "\tobjects_change\ttree_changes\tcolliders\n");
    }
    ~FrameLog() {
        if (out_) std::fclose(out_);
    }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void before() {
        if (!out_) return;
        objects_ = engine_.scene().objectCount();
        tree_ = engine_.scene().structureChanges();
    }
    void after(Clock::time_point t0, Clock::time_point t1) {
        if (!out_) return;
        auto us = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::micro>(b - a).count();
        };
        const auto& at = probe_->at;
        const Scene& s = engine_.scene();
        std::fprintf(out_, "%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%lld\t%llu\t%zu\n", frame_++,
                     us(t0, t1), us(t0, at[0]), us(at[0], at[1]), us(at[1], at[2]), us(at[2], at[3]),
                     us(at[3], at[4]), us(at[4], at[5]),
                     static_cast<long long>(s.objectCount()) - static_cast<long long>(objects_),
                     static_cast<unsigned long long>(s.structureChanges() - tree_),
                     engine_.physics3D().colliderCount());
    }

private:
    Engine& engine_;
    std::FILE* out_ = nullptr;
    PhaseProbe* probe_ = nullptr;
    size_t objects_ = 0;
    uint64_t tree_ = 0;
    int frame_ = 0;
};

// ---- the frame -----------------------------------------------------------------------------------

constexpr int kFrames = 36000; // ten minutes of play at 60 frames a second
constexpr int kPlays = 3;      // the seeded game played over, for each frame's least time

// One play of the seeded game on a fresh store: the warm-up, then each frame timed, with the raw
// mirror brought up to date and stepped after it (timed on its own, outside the benchmark's clock
// when `timed` is given).
template <class Frames>
bool play(bench::Play& out, Frames&& frames, [[maybe_unused]] benchmark::State* timed, int number) {
    return bench::withBotGame("Pirate_Survival", "pirate_frame_bench", 30, [&](Game& game) {
        Engine& e = game.engine();
        FrameLog log(e, number);
        RawMirror raw;
        raw.follow(e.scene());
        raw.step();
        out.frame.reserve(kFrames);
        out.physics.reserve(kFrames);
        frames([&] {
            log.before();
            auto t0 = Clock::now();
            e.frame();
            auto t1 = Clock::now();
            if (timed) timed->PauseTiming();
            log.after(t0, t1);
            raw.follow(e.scene());
            auto t2 = Clock::now();
            raw.step();
            auto t3 = Clock::now();
            if (timed) timed->ResumeTiming();
            out.frame.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            out.physics.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
            out.objects = std::max(out.objects, e.scene().objectCount());
            out.colliders = std::max(out.colliders, raw.size());
        });
        out.games = game.bot()->results().size();
    });
}

void BM_PirateFrameByBot(benchmark::State& state) {
    std::vector<bench::Play> plays;
    const bench::Play* timed =
        bench::playOver(state, plays, kPlays, kFrames,
                        [n = 0](auto& p, auto&& frames, auto* t) mutable { return play(p, frames, t, ++n); });
    if (!timed) return;
    double frameSum = bench::Play::sum(timed->frame), rawSum = bench::Play::sum(timed->physics);
    state.counters["raw_physics_us"] = rawSum / static_cast<double>(timed->physics.size());
    state.counters["frame_over_raw"] = rawSum > 0 ? frameSum / rawSum : 0;
    state.counters["games_over"] = static_cast<double>(timed->games);
    state.counters["most_colliders"] = static_cast<double>(timed->colliders);
}
BENCHMARK(BM_PirateFrameByBot)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
