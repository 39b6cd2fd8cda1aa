// 2D physics through the real frame loop: trigger entries for both sides, colliders that ride
// on an ancestor's body or stand fixed, bodies with gravity scale and frozen axes, and bodies
// and colliders added and removed while the game runs (also from inside an entry).
#include "support/TestEngine.h"

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

/// One trigger entry a behaviour received.
struct Entry2D {
    uint64_t frame;
    std::string self;
    std::string other;
    bool operator==(const Entry2D&) const = default;
};

/// A failed check shows an entry as "frame 3: Pirate <- Ball".
void PrintTo(const Entry2D& en, std::ostream* os) {
    *os << "frame " << en.frame << ": " << en.self << " <- " << en.other;
}

/// Writes down every 2D trigger entry its object receives.
class EntryLog : public Behaviour {
public:
    std::vector<Entry2D>* out = nullptr;
    std::function<void(EntryLog&, const TriggerEntry2D&)> onEntry; ///< extra work inside the delivery

    void onTriggerEnter2D(const TriggerEntry2D& t) override {
        EXPECT_EQ(&t.other->gameObject(), t.gameObject);
        if (out) out->push_back({scene().time().frameCount(), gameObject().name(), t.gameObject->name()});
        if (onEntry) onEntry(*this, t);
    }
};

std::unique_ptr<Engine> physicsEngine() {
    auto e = makeEngine();
    e->physics2D().gravity = {0, -10};
    return e;
}

Physics2D& physics(Engine& e) {
    return e.physics2D();
}

template <class T> T* add(GameObject* g, std::function<void(T&)> set = {}) {
    auto c = std::make_unique<T>();
    if (set) set(*c);
    return g->addComponent(std::move(c));
}

GameObject* object(Scene& s, const std::string& name, Vec2 pos, std::vector<Entry2D>* log = nullptr,
                   GameObject* parent = nullptr) {
    GameObject* g = s.createObject(name, parent);
    g->setPosition({pos.x, pos.y, 0});
    if (log) add<EntryLog>(g, [&](EntryLog& c) { c.out = log; });
    return g;
}

/// A weightless body that goes only where its object is put (a hero carried by its flight).
Rigidbody2D* frozen(GameObject* g) {
    return add<Rigidbody2D>(g, [](Rigidbody2D& b) {
        b.gravityScale = 0;
        b.freezeAll();
    });
}

/// A hero carried by its flight: a frozen body ("Ruvo_Body") under the object that is moved
/// ("Ruvo_Carrier").
GameObject* carriedHero(Scene& s, const std::string& side, std::vector<Entry2D>* log = nullptr) {
    GameObject* carrier = object(s, side + "_Carrier", {0, 0});
    GameObject* hero = object(s, side + "_Body", {0, 0}, log, carrier);
    frozen(hero);
    return hero;
}

/// A projectile as the cannons fire it: a trigger circle on a weightless body.
GameObject* projectile(Scene& s, const std::string& name, Vec2 pos, Vec2 velocity,
                       std::vector<Entry2D>* log) {
    GameObject* g = object(s, name, pos, log);
    add<CircleCollider2D>(g, [](CircleCollider2D& c) {
        c.isTrigger = true;
        c.radius = 0.5f;
    });
    add<Rigidbody2D>(g, [&](Rigidbody2D& b) {
        b.gravityScale = 0;
        b.setVelocity(velocity);
    });
    return g;
}

PolygonCollider2D* square(GameObject* g, float side, bool trigger = false) {
    return add<PolygonCollider2D>(g, [&](PolygonCollider2D& p) {
        p.setBox(side, side);
        p.isTrigger = trigger;
    });
}

// ---- entries ----------------------------------------------------------------------------------------

TEST(Physics2D, ProjectileBodyEntersBodylessColliderOnceForBothSides) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        square(object(s, "Tasi_Body", {10, 0}, &log), 2); // solid, no body: a fixed shape
        projectile(s, "Bullet_Ruvo", {0, 0}, {30, 0}, &log);
    });
    // 30 units a second is half a unit a frame; the circle's edge reaches the square's side
    // (x = 9) when its centre is at 8.5, in frame 17.
    e->runFrames(16);
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(s.find("Bullet_Ruvo")->position().x, 8.0f, 1e-3f);
    e->runFrames(10); // flies on through: no second entry
    EXPECT_EQ(log,
              (std::vector<Entry2D>{{17, "Tasi_Body", "Bullet_Ruvo"}, {17, "Bullet_Ruvo", "Tasi_Body"}}));
    EXPECT_NEAR(s.find("Bullet_Ruvo")->position().x, 13.0f, 1e-3f);
    EXPECT_NEAR(s.find("Bullet_Ruvo")->getComponent<Rigidbody2D>()->velocity().x, 30, 1e-3f);
}

// A fixed shape that stands still is left as it is from frame to frame; one whose size, outline
// or trigger flag changes without it moving is built again at once. A shot parked in front of
// a target meets it in the frame the target grows to reach it, and a bubble whose outline is
// moved onto a parked shot meets it too.
TEST(Physics2D, AStillShapeThatChangesIsBuiltAgainAtOnce) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    CircleCollider2D* target = nullptr;
    PolygonCollider2D* wall = nullptr;
    loadScene(*e, [&](Scene& s) {
        target = add<CircleCollider2D>(object(s, "Tasi_Body", {0, 0}, &log),
                                       [](CircleCollider2D& c) { c.radius = 1; });
        wall = square(object(s, "Wall", {20, 0}, &log), 2);
        projectile(s, "Bullet_Ruvo", {3, 0}, {0, 0}, &log);
        projectile(s, "Bullet_Tasi", {24, 0}, {0, 0}, &log);
    });
    e->runFrames(5);
    EXPECT_TRUE(log.empty());
    target->radius = 3;
    e->runFrames(1);
    EXPECT_EQ(log, (std::vector<Entry2D>{{6, "Tasi_Body", "Bullet_Ruvo"}, {6, "Bullet_Ruvo", "Tasi_Body"}}));
    log.clear();
    e->runFrames(2);
    wall->offset = {4, 0};
    e->runFrames(1);
    EXPECT_EQ(log, (std::vector<Entry2D>{{9, "Wall", "Bullet_Tasi"}, {9, "Bullet_Tasi", "Wall"}}));
}

TEST(Physics2D, TwoProjectilesMeetingEachHearOnceAndSolidPairsReportNothing) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        projectile(s, "Bullet_Ruvo", {0, 0}, {30, 0}, &log);
        projectile(s, "Bullet_Tasi", {9.8f, 0}, {-30, 0}, &log);
        // Two solid shapes, one on a body: they push, they do not report.
        GameObject* a = object(s, "Crate", {0, 20}, &log);
        square(a, 1);
        add<Rigidbody2D>(a);
        square(object(s, "Ground", {0, 18}, &log), 2);
    });
    e->runFrames(30);
    EXPECT_EQ(log,
              (std::vector<Entry2D>{{9, "Bullet_Ruvo", "Bullet_Tasi"}, {9, "Bullet_Tasi", "Bullet_Ruvo"}}));
    EXPECT_NEAR(s.find("Crate")->position().y, 19.5f, 0.05f); // came to rest on the ground
}

TEST(Physics2D, ColliderWithoutBodyRidesOnTheNearestAncestorsBody) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        GameObject* carrier = object(s, "Ruvo_Carrier", {0, 0});
        GameObject* hero = object(s, "Ruvo_Body", {0, 0}, nullptr, carrier);
        add<Rigidbody2D>(hero, [](Rigidbody2D& b) {
            b.gravityScale = 0;
            b.setVelocity({0, 5});
        });
        GameObject* cannon = object(s, "Ruvo_Cannon", {1, 0}, &log, hero);
        square(cannon, 1);
        GameObject* mark = object(s, "Cloud", {1, 5}, &log);
        add<CircleCollider2D>(mark, [](CircleCollider2D& c) {
            c.isTrigger = true;
            c.radius = 0.5f;
        });
    });
    GameObject* cannon = s.find("Ruvo_Cannon");
    EXPECT_EQ(cannon->getComponent<Collider2D>()->attachedRigidbody(),
              s.find("Ruvo_Body")->getComponent<Rigidbody2D>());
    EXPECT_EQ(s.find("Cloud")->getComponent<Collider2D>()->attachedRigidbody(), nullptr);
    e->runFrames(60); // the body rises 5 units: its child's square meets the fixed trigger
    EXPECT_NEAR(cannon->position().y, 5, 1e-3f);
    EXPECT_NEAR(cannon->position().x, 1, 1e-3f);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], (Entry2D{log[0].frame, "Ruvo_Cannon", "Cloud"}));
    EXPECT_EQ(log[1].self, "Cloud");
    // The square's top (y + 0.5) meets the circle's bottom (4.5) at y = 4: frame 48.
    EXPECT_NEAR(static_cast<double>(log[0].frame), 48, 1);
}

TEST(Physics2D, FrozenBodyFollowsItsParentsAnimationAndStillMeetsTriggers) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        square(carriedHero(s, "Tasi", &log), 1);
        GameObject* mark = object(s, "Bubble", {20, 0}, &log);
        add<CircleCollider2D>(mark, [](CircleCollider2D& c) { c.isTrigger = true; });
    });
    GameObject* carrier = s.find("Tasi_Carrier");
    // Standing still for longer than any body would take to fall asleep, then moved by hand
    // through the parent, a frame at a time.
    e->runFrames(180);
    for (int i = 1; i <= 40; ++i) {
        carrier->setPosition({0.5f * static_cast<float>(i), 0, 0});
        e->runFrames(1);
    }
    EXPECT_EQ(log,
              (std::vector<Entry2D>{{180 + 38, "Tasi_Body", "Bubble"}, {180 + 38, "Bubble", "Tasi_Body"}}));
    EXPECT_NEAR(s.find("Tasi_Body")->position().x, 20, 1e-3f);
}

// A frozen body goes where its object is put, also when its object is turned about a point far
// from the body's shape (the shape swings round, it does not spin in place), and the object keeps
// exactly the placement it was given: nothing of the solver's rounding comes back to it.
TEST(Physics2D, FrozenBodyTurnedByItsParentSwingsItsShapeRoundAndKeepsItsPlacement) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        square(carriedHero(s, "Ruvo", &log), 1)->offset = {5, 0};
        projectile(s, "Bullet_Tasi", {0, 5}, {0, 0}, &log);
    });
    GameObject* carrier = s.find("Ruvo_Carrier");
    GameObject* hero = s.find("Ruvo_Body");
    e->runFrames(1);
    // 3 degrees a frame: the square's corner reaches the shot's circle between 78 and 81 degrees.
    for (int i = 1; i <= 40; ++i) {
        carrier->setLocalEulerAngles({0, 0, 3.0f * static_cast<float>(i)});
        e->runFrames(1);
    }
    EXPECT_EQ(log, (std::vector<Entry2D>{{1 + 27, "Ruvo_Body", "Bullet_Tasi"},
                                         {1 + 27, "Bullet_Tasi", "Ruvo_Body"}}));
    EXPECT_EQ(hero->localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(hero->localRotation(), Quat::identity());
    EXPECT_EQ(hero->getComponent<Rigidbody2D>()->velocity(), Vec2(0, 0));
    EXPECT_EQ(hero->getComponent<Rigidbody2D>()->angularVelocity(), 0);
}

// A collider without a body that moves every frame (a mob crossing the sky) meets shots where it
// stands at the end of each frame, and one put down far away in one frame meets what is there.
TEST(Physics2D, MovingShapeWithoutBodyMeetsShotsWhereverItIsPut) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        square(object(s, "Robot_Body", {0.1f, 0}, &log), 2, true);
        projectile(s, "Bullet_Ruvo", {10, 0}, {0, 0}, &log);
        projectile(s, "Bullet_Tasi", {100, 0}, {0, 0}, &log);
    });
    GameObject* robot = s.find("Robot_Body");
    e->runFrames(1);
    // A quarter unit a frame: its right side (x + 1) reaches the circle (9.5) at x = 8.6.
    for (int i = 1; i <= 40; ++i) {
        robot->setPosition({0.1f + 0.25f * static_cast<float>(i), 0, 0});
        e->runFrames(1);
    }
    EXPECT_EQ(log, (std::vector<Entry2D>{{1 + 34, "Robot_Body", "Bullet_Ruvo"},
                                         {1 + 34, "Bullet_Ruvo", "Robot_Body"}}));
    log.clear();
    robot->setPosition({100, 0.5f, 0});
    e->runFrames(1);
    EXPECT_EQ(log,
              (std::vector<Entry2D>{{42, "Robot_Body", "Bullet_Tasi"}, {42, "Bullet_Tasi", "Robot_Body"}}));
}

// A shape riding on a body that moves every frame is kept as built while only the body moves,
// and built again in the frame it turns on the body or the body's object grows.
TEST(Physics2D, ShapeOnAMovingBodyIsBuiltAgainWhenItTurnsOnItOrTheBodyGrows) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        GameObject* cannon = object(s, "Tasi_Cannon", {0, 0}, &log, carriedHero(s, "Tasi"));
        add<PolygonCollider2D>(cannon, [](PolygonCollider2D& p) {
            p.setBox(4, 0.4f);
            p.offset = {2, 0}; // from the pivot out along x
        });
        projectile(s, "Bullet_Low", {1.1f, 3}, {0, 0}, &log);
        projectile(s, "Bullet_High", {1.2f, 6.5f}, {0, 0}, &log);
    });
    GameObject* carrier = s.find("Tasi_Carrier");
    GameObject* cannon = s.find("Tasi_Cannon");
    for (int i = 1; i <= 10; ++i) {
        carrier->setPosition({0.1f * static_cast<float>(i), 0, 0});
        e->runFrames(1);
    }
    EXPECT_TRUE(log.empty());
    carrier->setPosition({1.1f, 0, 0});
    cannon->setLocalEulerAngles({0, 0, 90}); // up: it reaches 4 units high
    e->runFrames(1);
    EXPECT_EQ(log,
              (std::vector<Entry2D>{{11, "Tasi_Cannon", "Bullet_Low"}, {11, "Bullet_Low", "Tasi_Cannon"}}));
    log.clear();
    carrier->setPosition({1.2f, 0, 0});
    carrier->setLocalScale({2, 2, 1}); // 8 units high
    e->runFrames(1);
    EXPECT_EQ(log,
              (std::vector<Entry2D>{{12, "Tasi_Cannon", "Bullet_High"}, {12, "Bullet_High", "Tasi_Cannon"}}));
}

// A shield that pulses on a moving hero: its circle is resized where it is, and a shot parked at
// its edge is met each time the shield grows out to it, not while it stays over it.
TEST(Physics2D, PulsingCircleOnAMovingBodyMeetsWhatItGrowsOutTo) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        GameObject* shield = object(s, "Shield", {0, 0}, &log, carriedHero(s, "Ruvo"));
        add<CircleCollider2D>(shield, [](CircleCollider2D& c) {
            c.isTrigger = true;
            c.radius = 2;
        });
        projectile(s, "Bullet_Tasi", {0, 3}, {0, 0}, &log); // its circle's bottom at 2.5
    });
    GameObject* carrier = s.find("Ruvo_Carrier");
    GameObject* shield = s.find("Shield");
    // Radius 2 to 2.6 and back, a tenth a frame, twice, while the hero drifts along x.
    const float radii[] = {2.1f, 2.2f, 2.3f, 2.4f, 2.6f, 2.4f, 2.3f, 2.2f, 2.3f, 2.4f, 2.6f, 2.4f};
    std::vector<uint64_t> met;
    for (float r : radii) {
        carrier->setPosition({carrier->position().x + 0.001f, 0, 0});
        shield->setLocalScale({r / 2, r / 2, 1});
        e->runFrames(1);
    }
    for (const Entry2D& en : log)
        if (en.self == "Shield") met.push_back(en.frame);
    EXPECT_EQ(met, (std::vector<uint64_t>{5, 11}));
}

// A collider moved under another body rides on that body from the next step: it meets the body
// it left (shapes of one body never meet each other) and goes where its new body goes.
TEST(Physics2D, ColliderMovedUnderAnotherBodyRidesOnItAndMeetsTheOneItLeft) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        GameObject* ruvo = object(s, "Ruvo_Body", {0, 0}, &log);
        frozen(ruvo);
        square(ruvo, 2);
        frozen(object(s, "Tasi_Body", {20, 0}, &log));
        square(object(s, "Cannon", {0, 0}, &log, ruvo), 1, true);
    });
    GameObject* cannon = s.find("Cannon");
    GameObject* tasi = s.find("Tasi_Body");
    e->runFrames(5);
    EXPECT_TRUE(log.empty());
    cannon->setParent(tasi, true); // where it stands, over Ruvo's square
    e->runFrames(1);
    EXPECT_EQ(log, (std::vector<Entry2D>{{6, "Ruvo_Body", "Cannon"}, {6, "Cannon", "Ruvo_Body"}}));
    EXPECT_EQ(cannon->getComponent<Collider2D>()->attachedRigidbody(), tasi->getComponent<Rigidbody2D>());
    log.clear();
    tasi->setPosition({40, 0, 0}); // away, and the cannon with it; back over Ruvo: met again
    e->runFrames(1);
    tasi->setPosition({20, 0, 0});
    e->runFrames(1);
    EXPECT_EQ(log, (std::vector<Entry2D>{{8, "Ruvo_Body", "Cannon"}, {8, "Cannon", "Ruvo_Body"}}));
}

// ---- bodies -------------------------------------------------------------------------------------------

TEST(Physics2D, GravityScaleAndFrozenAxes) {
    auto e = physicsEngine();
    Scene& s = loadScene(*e, [&](Scene& s) {
        auto body = [&](const char* name, float x, std::function<void(Rigidbody2D&)> set) {
            GameObject* g = object(s, name, {x, 0});
            add<CircleCollider2D>(g);
            add<Rigidbody2D>(g, std::move(set));
        };
        body("Falls", 0, [](Rigidbody2D&) {});
        body("Floats", 10, [](Rigidbody2D& b) { b.gravityScale = 0; });
        body("Half", 20, [](Rigidbody2D& b) { b.gravityScale = 0.5f; });
        body("HeldY", 30, [](Rigidbody2D& b) {
            b.freezePositionY = true;
            b.setVelocity({2, 7});
        });
        body("HeldAll", 40, [](Rigidbody2D& b) {
            b.freezeAll();
            b.setVelocity({2, 7});
            b.setAngularVelocity(90);
        });
        body("Spins", 50, [](Rigidbody2D& b) {
            b.gravityScale = 0;
            b.setAngularVelocity(90);
        });
    });
    e->runSeconds(1);
    // Semi-implicit steps fall a little further than ½gt² (5 units in one second at g = 10).
    EXPECT_NEAR(s.find("Falls")->position().y, -5.0f, 0.1f);
    EXPECT_EQ(s.find("Floats")->position().y, 0);
    EXPECT_NEAR(s.find("Half")->position().y, -2.5f, 0.05f);
    EXPECT_NEAR(s.find("HeldY")->position().x, 32, 1e-3f);
    EXPECT_EQ(s.find("HeldY")->position().y, 0);
    EXPECT_EQ(s.find("HeldAll")->position(), Vec3(40, 0, 0));
    EXPECT_NEAR(s.find("HeldAll")->eulerAngles().z, 0, 1e-3f);
    EXPECT_NEAR(s.find("Spins")->eulerAngles().z, 90, 0.1f);
}

TEST(Physics2D, BodiesAddedAndRemovedDuringPlayAlsoFromInsideAnEntry) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        GameObject* hero = object(s, "Ruvo_Body", {0, 0}, &log);
        square(hero, 2);
        frozen(hero);
    });
    Physics2D& p = physics(*e);
    GameObject* hero = s.find("Ruvo_Body");
    e->runFrames(1);
    EXPECT_EQ(p.bodyCount(), 1u);

    // The shield comes up: the hero's body goes at the end of the frame; its square stays, fixed.
    s.remove(hero->getComponent<Rigidbody2D>());
    e->runFrames(1);
    EXPECT_EQ(p.bodyCount(), 0u);
    EXPECT_EQ(hero->getComponent<Collider2D>()->attachedRigidbody(), nullptr);

    // A shot breaks it: inside the entry the hero gets a new body and a shot is fired back.
    hero->getComponent<EntryLog>()->onEntry = [&](EntryLog& self, const TriggerEntry2D&) {
        if (!self.gameObject().getComponent<Rigidbody2D>())
            add<Rigidbody2D>(&self.gameObject(), [](Rigidbody2D& b) {
                b.gravityScale = 0;
                b.freezeAll();
            });
        projectile(s, "Bullet_Ruvo", {2, 0}, {30, 0}, nullptr);
        s.remove(s.findPath("Bullet_Tasi"));
    };
    projectile(s, "Bullet_Tasi", {6, 0}, {-30, 0}, &log);
    e->runFrames(20);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].self, "Ruvo_Body");
    EXPECT_EQ(s.find("Bullet_Tasi"), nullptr);
    EXPECT_EQ(p.bodyCount(), 2u); // the hero's new body and the new shot
    EXPECT_EQ(hero->position(), Vec3(0, 0, 0));
    EXPECT_GT(s.find("Bullet_Ruvo")->position().x, 5.0f);

    // With its body back, the hero still meets shots.
    projectile(s, "Missile_Tasi", {6, 0}, {-30, 0}, nullptr);
    e->runFrames(20);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back().other, "Missile_Tasi");
}

TEST(Physics2D, EntriesOfOneStepAllArriveEvenWhenAnEarlierOneSwitchesCollidersOff) {
    // Both heroes are hit in the same step; the first to hear of it switches the other's
    // square off. The other still hears of its own hit: a tie.
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        square(object(s, "Ruvo_Body", {0, 0}, &log), 2);
        square(object(s, "Tasi_Body", {0, 10}, &log), 2);
        projectile(s, "Bullet_Tasi", {3, 0}, {-30, 0}, nullptr);
        projectile(s, "Bullet_Ruvo", {3, 10}, {-30, 0}, nullptr);
    });
    auto off = [&](const char* other) {
        return [&s, other](EntryLog&, const TriggerEntry2D&) {
            s.find(other)->getComponent<Collider2D>()->setEnabled(false);
        };
    };
    s.find("Ruvo_Body")->getComponent<EntryLog>()->onEntry = off("Tasi_Body");
    s.find("Tasi_Body")->getComponent<EntryLog>()->onEntry = off("Ruvo_Body");
    e->runFrames(10);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], (Entry2D{log[0].frame, "Ruvo_Body", "Bullet_Tasi"}));
    EXPECT_EQ(log[1], (Entry2D{log[0].frame, "Tasi_Body", "Bullet_Ruvo"}));
}

TEST(Physics2D, CollidersOfOneGroupNeverMeetAlsoWhenTheyOverlapAlready) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        square(object(s, "Ruvo_Body", {0, 0}, &log), 4);
        square(object(s, "Tasi_Body", {10, 0}, &log), 2);
    });
    // A shot fired from inside its own hero, sharing the hero's group: it leaves without a word
    // and meets the other hero.
    s.find("Ruvo_Body")->getComponent<Collider2D>()->group = 7;
    GameObject* shot = projectile(s, "Missile_Ruvo", {1, 0}, {30, 0}, &log);
    shot->getComponent<Collider2D>()->group = 7;
    e->runFrames(20);
    EXPECT_EQ(log,
              (std::vector<Entry2D>{{15, "Tasi_Body", "Missile_Ruvo"}, {15, "Missile_Ruvo", "Tasi_Body"}}));

    // A shot lying on a hero meets it at the next step once it leaves the hero's group, and a
    // pair that touches stops touching when it joins one: a later return is a new entry.
    log.clear();
    GameObject* still = projectile(s, "Bullet_Tasi", {0, 0}, {0, 0}, &log);
    still->getComponent<Collider2D>()->group = 7;
    e->runFrames(2);
    EXPECT_TRUE(log.empty());
    still->getComponent<Collider2D>()->group = 0;
    e->runFrames(1);
    EXPECT_EQ(log.size(), 2u);
    still->getComponent<Collider2D>()->group = 7;
    e->runFrames(2);
    still->getComponent<Collider2D>()->group = 3;
    e->runFrames(1);
    EXPECT_EQ(log.size(), 4u) << "other groups meet as ever";
}

TEST(Physics2D, DisabledColliderLetsShotsThroughUntilEnabledAgain) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        GameObject* bubble = object(s, "Bubble", {0, 0}, &log);
        add<CircleCollider2D>(bubble, [](CircleCollider2D& c) { c.radius = 1; });
    });
    auto* bubble = s.find("Bubble")->getComponent<Collider2D>();
    // Collected once: the bubble switches its circle off.
    s.find("Bubble")->getComponent<EntryLog>()->onEntry = [](EntryLog& self, const TriggerEntry2D&) {
        self.gameObject().getComponent<Collider2D>()->setEnabled(false);
    };
    projectile(s, "Bullet_Ruvo", {-5, 0}, {30, 0}, nullptr);
    projectile(s, "Bullet_Tasi", {-8, 0}, {30, 0}, nullptr);
    e->runFrames(40);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(physics(*e).colliderCount(), 2u); // the two shots
    s.find("Bubble")->getComponent<EntryLog>()->onEntry = nullptr;
    bubble->setEnabled(true);
    projectile(s, "Bullet_Ruvo2", {-5, 0}, {30, 0}, nullptr);
    e->runFrames(20);
    EXPECT_EQ(log.size(), 2u);
}

TEST(Physics2D, ConcavePolygonsAreCutIntoPiecesAndEmptyOnesLogged) {
    auto e = physicsEngine();
    std::vector<Entry2D> log;
    Scene& s = loadScene(*e, [&](Scene& s) {
        // An L: the notch at the top right is outside the shape.
        add<PolygonCollider2D>(object(s, "Witch", {0, 0}, &log), [](PolygonCollider2D& p) {
            p.isTrigger = true;
            p.points = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};
        });
        add<PolygonCollider2D>(object(s, "Flat", {0, 50}), [](PolygonCollider2D& p) {
            p.points = {{0, 0}, {1, 0}, {2, 0}};
        });
    });
    GameObject* inNotch = projectile(s, "Bullet_Notch", {4, 4}, {0, 0}, &log);
    e->runFrames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_GE(e->log().errorCount(), 1); // the flat outline
    inNotch->setPosition({4, 1.5f, 0});  // the lower arm
    e->runFrames(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST(Physics2D, CollidersAndBodiesDescribeTheirFields) {
    EXPECT_EQ(TypeDesc::of<CircleCollider2D>().name, "CircleCollider2D");
    EXPECT_EQ(TypeDesc::of<PolygonCollider2D>().name, "PolygonCollider2D");
    EXPECT_EQ(TypeDesc::of<Rigidbody2D>().name, "Rigidbody2D");
    for (const char* f : {"isTrigger", "offset", "radius"})
        EXPECT_TRUE(TypeDesc::of<CircleCollider2D>().field(f)) << f;
    EXPECT_TRUE(TypeDesc::of<PolygonCollider2D>().field("points"));
    for (const char* f : {"gravityScale", "freezePositionX", "freezePositionY", "freezeRotation", "velocity"})
        EXPECT_TRUE(TypeDesc::of<Rigidbody2D>().field(f)) << f;
}

} // namespace
