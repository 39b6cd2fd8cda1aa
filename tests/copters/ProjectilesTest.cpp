// What flies through the duel's sky: a projectile's contact rules (heroes, other projectiles,
// mobs, bubbles and anything else), the pirate mob's hit reaction, the mob schedule, and the
// heroes' figure in the menus.
#include "DuelFixture.h"

#include "common/Heroes.h"
#include "common/Tags.h"
#include "copters/Bullet_Action.h"
#include "copters/Instance_Mobs.h"
#include "copters/Pirate_Hit.h"
#include "copters/RuvoTasiRandomAnim.h"
#include "engine/core/Content.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
// Drives the duel scene frame by frame and checks what projectiles and mobs leave behind. Most
// tests place objects with put or instantiate, run a few frames so that start code and contacts
// happen, then look at child objects, animator states and positions. Child indices carry meaning
// here: effects and body parts are found by their place under the parent, so reordering a prefab's
// children breaks these checks. The schedule tests switch on the mob spawner themselves and
// measure game time from there, with one frame of tolerance.
constexpr float kEps = 1e-4f;

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

TEST_F(DuelSky, AProjectileFliesAlongItsOwnXAxisAtItsSpeed) {
    // The quarter turn about z points the shot's own x axis along world +y, so the speed of -30
    // set below must come out as a velocity of (0, -30). A shot that ignored its rotation would
    // move sideways instead.
    GameObject* shot = s().instantiate(tmpl("Shot"), {0, 10, 0}, Quat::euler(0, 0, 90));
    shot->getComponent<Bullet_Action>()->speed = -30;
    frames(2); // start sets the velocity; the next step moves it
    Vec2 v = shot->getComponent<Rigidbody2D>()->velocity();
    EXPECT_NEAR(v.x, 0, kEps);
    EXPECT_NEAR(v.y, -30, kEps);
    // Only the second of the two frames moves the shot: 30 / 60 = 0.5 units down, from 10 to 9.5.
    EXPECT_NEAR(shot->position().y, 10 - 30.0f / 60, 1e-3f);
}

// Each row puts one bullet of Ruvo's (or a missile) onto something in the sky and looks at what
// the hit shows; the projectile is gone afterwards except on a bubble.
TEST_F(DuelSky, HeroesShowTheHitOnTheBodyWhereverTheShotLands) {
    struct Case {
        const char* target; // what the shot is put on
        const char* shot;   // its name
        bool missileEffect; // child 2 shows (else child 1)
    };
    for (Case c : {Case{"GamePanel/Tasi/Tasi_Copter", "Bullet_Ruvo", false},
                   Case{"GamePanel/Tasi/Tasi_Copter/Tasi_Cannon", "Bullet_Ruvo", false},
                   Case{"GamePanel/Ruvo/Ruvo_Copter", "Missile_Tasi", true}}) {
        // Loading the scene again for each row gives heroes whose effects are still hidden.
        // Otherwise an effect shown by the previous row could satisfy or spoil the checks on
        // children 1 and 2.
        ASSERT_TRUE(e->scenes().loadNow("Sky"));
        frames(1);
        GameObject& target = at(c.target);
        // A hit on the cannon is shown by the copter that carries it, so the expected animation
        // and effects are looked up on the parent.
        GameObject& body = has(target.name(), "Cannon") ? *target.parent() : target;
        // The offset keeps the impact apart from the target's own origin, so the position check
        // further down can tell an effect moved to the shot from one left at the hero's centre.
        Vec3 impact = target.position() + Vec3{0.3f, 0.2f, 0};
        // The Ref turns false once the projectile is destroyed, which a plain pointer could not
        // report.
        Ref<GameObject> shot(&put("Shot", impact, c.shot));
        frames(1);
        EXPECT_FALSE(shot) << c.target;
        EXPECT_EQ(body.getComponent<Animator>()->stateName(), heroes::heroNameOf(body.name()) + "_Sky_Hit")
            << c.target;
        EXPECT_EQ(body.child(1)->activeSelf(), !c.missileEffect) << c.target;
        EXPECT_EQ(body.child(2)->activeSelf(), c.missileEffect) << c.target;
        expectNear(body.child(1)->position(), impact); // the bullet-hit effect marks the spot either way
        if (&target != &body) {
            EXPECT_EQ(target.getComponent<Animator>()->stateName(), "Idle") << "the cannon shows nothing";
        }
    }
}

// Both projectiles take part in the contact, yet the pair may leave only one explosion per
// projectile. Finding exactly one of each kind shows that the two sides do not both spawn the full
// set.
TEST_F(DuelSky, ABulletAndAMissileThatMeetGiveOneExplosionOfEachAtTheMidpoint) {
    Ref<GameObject> bullet(&put("Shot", {0, 10, 0}, "Bullet_Tasi"));
    Ref<GameObject> missile(&put("Shot", {0.6f, 10, 0}, "Missile_Ruvo"));
    frames(1);
    EXPECT_FALSE(bullet);
    EXPECT_FALSE(missile);
    for (const char* kind : {"BulletExplosion", "MissileExplosion"}) {
        auto found = inSky(kind);
        ASSERT_EQ(found.size(), 1u) << kind;
        // The midpoint of x = 0 and x = 0.6 is 0.3.
        expectNear(found[0]->position(), {0.3f, 10, 0});
        EXPECT_EQ(found[0]->localScale(), (Vec3{0.8f, 0.8f, 1}));
        EXPECT_EQ(found[0]->rotation(), Quat::identity());
    }
    // Two bullets: two bullet explosions.
    put("Shot", {-5, 10, 0}, "Bullet_Ruvo");
    // These two meet well away from the first pair. The count of 3 is the one bullet explosion
    // from before plus two new ones.
    put("Shot", {-4.5f, 10, 0}, "Bullet_Tasi");
    frames(1);
    EXPECT_EQ(inSky("BulletExplosion").size(), 3u);
}

TEST_F(DuelSky, BubblesAreLeftToThePowerUpAndAnythingElseJustEndsTheShot) {
    Ref<GameObject> onBubble(&put("Shot", at("GamePanel/PowerUps/Bubble").position(), "Bullet_Ruvo"));
    Ref<GameObject> onCloud(&put("Shot", at("GamePanel/Cloud").position(), "Bullet_Ruvo"));
    // Both shots are given the same three frames, so the one on the cloud proves that contacts
    // were handled while the one on the bubble stayed alive.
    frames(3);
    EXPECT_TRUE(onBubble);
    EXPECT_FALSE(onCloud);
    EXPECT_TRUE(inSky("Explosion").empty());
}

TEST_F(DuelSky, AShotWitchStopsFallsAndLetsLaterShotsThrough) {
    GameObject& witch = put("Witch", {0, 10, 0});
    frames(1);
    // The flight sound has to be playing before the hit, or the later check that it stopped would
    // prove nothing.
    ASSERT_TRUE(witch.getComponent<AudioSource>()->isPlaying());
    Vec3 impact{0.5f, 10.5f, 0};
    put("Shot", impact, "Bullet_Ruvo");
    frames(1);
    EXPECT_FALSE(witch.getComponent<Animator>()->enabled()) << "she stops flying";
    EXPECT_FALSE(witch.getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(witch.child(1)->getComponent<Animator>()->stateName(), "Witch_Dying");
    // With this collider off, the dying witch no longer stops projectiles; the second shot below
    // relies on it.
    EXPECT_FALSE(witch.child(1)->getComponent<PolygonCollider2D>()->enabled());
    EXPECT_TRUE(witch.child(0)->activeSelf());
    EXPECT_EQ(witch.child(0)->getComponent<Animator>()->stateName(), "Witch_Broom");
    EXPECT_TRUE(witch.child(2)->activeSelf());
    expectNear(witch.child(2)->position(), impact);

    Ref<GameObject> second(&put("Shot", {0, 10, 0}, "Bullet_Tasi"));
    frames(2);
    EXPECT_TRUE(second) << "a second shot passes through a dying witch";
}

TEST_F(DuelSky, PiratesAndRobotsShowTheirHitAndCanBeHitAgain) {
    GameObject& pirate = put("Pirate", {-5, 10, 0});
    GameObject& robot = put("Robot", {5, 10, 0});
    frames(1);
    for (GameObject* mob : {&pirate, &robot}) {
        // The second hit lands on the other side of the centre. The effect child is already active
        // by then, so its new position is what shows that the second hit was handled too.
        for (float dy : {0.4f, -0.4f}) {
            Vec3 impact = mob->position() + Vec3{0, dy, 0};
            Ref<GameObject> shot(&put("Shot", impact, "Bullet_Ruvo"));
            frames(1);
            EXPECT_FALSE(shot) << mob->name();
            EXPECT_TRUE(mob->child(1)->activeSelf()) << mob->name();
            expectNear(mob->child(1)->position(), impact);
            // The collider stays on after a hit, unlike the witch's, which is what allows the next
            // shot to connect.
            EXPECT_TRUE(mob->child(0)->getComponent<PolygonCollider2D>()->enabled());
        }
    }
    EXPECT_EQ(pirate.child(0)->getComponent<SpriteRenderer>()->sprite->name(), "hit");
    EXPECT_TRUE(robot.getComponent<Animator>()->enabled()) << "a robot flies on";
}

// Hits at 0 and 0.2 s: the hit look lasts until 0.4 s, when the first reaction ends; the second
// one's end at 0.6 s changes nothing more.
TEST_F(DuelSky, ThePiratesHitReactionsOverlapAndTheFirstEndsIt) {
    GameObject& pirate = put("Pirate", {0, 10, 0});
    frames(1);
    GameObject& part = *pirate.child(0);
    // The reaction is started by direct calls rather than by shots, so the frames between the two
    // hits are exact.
    auto& hit = *part.getComponent<Pirate_Hit>();
    auto* anim = part.getComponent<Animator>();
    auto look = [&] { return part.getComponent<SpriteRenderer>()->sprite->name(); };
    EXPECT_EQ(anim->getFloat("speed"), 0.5f);

    hit.restartPirate();
    EXPECT_FALSE(pirate.getComponent<AudioSource>()->isPlaying()) << "the flight sound stops";
    EXPECT_TRUE(part.getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(look(), "hit");
    EXPECT_EQ(anim->getFloat("speed"), 5);
    frames(12); // 0.2 s
    hit.restartPirate();
    frames(11); // 0.383 s after the first
    EXPECT_EQ(look(), "hit");
    frames(2); // 0.417 s
    EXPECT_EQ(look(), "idle");
    EXPECT_EQ(anim->getFloat("speed"), 0.5f);
    // The value 2 is neither the flying speed 0.5 nor the hit speed 5. Finding 0.5 again after 37
    // frames (0.617 s) therefore proves that the second reaction also ran to its end and wrote the
    // speed once more.
    anim->setFloat("speed", 2); // marks the time in between
    frames(12);                 // past 0.6 s: the second reaction ends too
    EXPECT_EQ(anim->getFloat("speed"), 0.5f);
    EXPECT_EQ(look(), "idle");
}

TEST_F(DuelSky, MobsComeAtThreeFifteenAndTwentySevenSecondsUntilTheScheduleIsSwitchedOff) {
    auto& mobs = comp<Instance_Mobs>("GamePanel");
    mobs.setEnabled(true);
    frames(1); // its start
    double started = e->time().timeAsDouble();
    std::vector<double> spawned;
    // Counts the mobs of all three kinds, because the kind is drawn at random and only the times
    // are fixed.
    auto count = [&] { return inSky("Witch").size() + inSky("Pirate").size() + inSky("Robot").size(); };
    size_t seen = 0;
    while (e->time().timeAsDouble() - started < 28) {
        frames(1);
        // The count is read after every frame, so a recorded time is late by one frame at most.
        // Two mobs in one frame would be recorded as one entry.
        if (count() > seen) {
            seen = count();
            spawned.push_back(e->time().timeAsDouble() - started);
        }
    }
    ASSERT_EQ(spawned.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(spawned[i], 3 + 12.0 * i, 1.0 / 60 + 1e-6) << i;
    for (const char* kind : {"Pirate", "Robot"})
        for (GameObject* m : inSky(kind)) {
            // The witch is left out because she gets a height of her own, checked in the next
            // test.
            expectNear(m->localPosition(), Vec3::zero());
            EXPECT_EQ(m->localScale(), Vec3::one());
        }
    mobs.setEnabled(false);
    // Thirty seconds would hold at least two more 12-second intervals, so a schedule that kept
    // running would be noticed.
    e->runSeconds(30);
    EXPECT_EQ(count(), 3u) << "no mob after the schedule is switched off";
}

TEST_F(DuelSky, TheWitchRidesAt782AboveThePanel) {
    // Moving the panel away from the origin separates local from world position: the 782 below
    // holds relative to the panel.
    at("GamePanel").setPosition({0, -5, 0});
    auto& mobs = comp<Instance_Mobs>("GamePanel");
    Ref<GameObject> witch(&tmpl("Witch"));
    // With the witch in all three places, the random draw can only pick her. The list is replaced
    // before the schedule is enabled.
    mobs.npc = {witch, witch, witch};
    mobs.setEnabled(true);
    e->runSeconds(3.1);
    auto found = inSky("Witch");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->localPosition(), (Vec3{0, 782, 0}));
    EXPECT_EQ(found[0]->localScale(), Vec3::one());
}

TEST_F(DuelSky, MobKindsAreDrawnAnewEachTime) {
    auto& mobs = comp<Instance_Mobs>("GamePanel");
    mobs.setEnabled(true);
    // The fixed seed makes the draws repeatable, so the checks that each kind turns up cannot fail
    // by chance from run to run.
    e->random().seed(7);
    // Mobs come at 3 s and then every 12 s, the last at 3 + 12 * 20 = 243 s. That makes 21, with
    // one second to spare.
    e->runSeconds(3 + 12 * 20 + 1);
    size_t witches = inSky("Witch").size(), pirates = inSky("Pirate").size(), robots = inSky("Robot").size();
    EXPECT_EQ(witches + pirates + robots, 21u);
    EXPECT_GT(witches, 0u);
    EXPECT_GT(pirates, 0u);
    EXPECT_GT(robots, 0u);
}

TEST_F(DuelSky, TheHeroesFigurePlaysARandomIdleEveryTwoSeconds) {
    // The controller file has to exist before the content lookup below asks for it. Its two happy
    // clips last 1 s, shorter than the 2 s between plays.
    std::ofstream(dir / "animations" / "figure.json")
        << R"({ "default": "ruvo-tasi_Idle", "states": { "ruvo-tasi_Idle": { "duration": 1, "loop": true },
               "ruvo-tasi_happy": { "duration": 1 }, "ruvo-tasi_happy2": { "duration": 1 } } })";
    GameObject* figure = s().createObject("Figure");
    figure->addComponent<Animator>()->controller = e->content().get<AnimatorController>("figure").value();
    figure->addComponent<RuvoTasiRandomAnim>();
    // Drops what was traced during setup, so the times collected below belong to this run alone.
    trace.clear();
    e->runSeconds(10);
    std::vector<double> at;
    for (auto& j : trace)
        if (j["ev"] == "anim" && j["path"] == "Figure") at.push_back(j["t"].get<double>());
    ASSERT_GE(at.size(), 5u);
    // Only the gaps between plays are compared, so the moment of the first one does not matter.
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_NEAR(at[i] - at[i - 1], 2, 1.0 / 60 + 1e-6);
}
} // namespace
