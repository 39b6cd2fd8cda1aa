// Power-up bubbles: the schedule, who collects a bubble, and what each power-up does: a shield
// that takes one hit, health, a missile for the next shot.
#include "MatchFixture.h"
#include "copters/Bullet_Instance.h"
#include "copters/Health.h"
#include "copters/PowerUp_Spawner.h"
#include "copters/Shield.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SoundClip.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
// One more child for a copter, inactive until a shield is collected. Its sound loops and plays on
// awake, so activating the object is enough to start it.
std::string shield(const char* hero) {
    return std::string(R"(, { "name": "Shield", "active": false,
      "components": [ { "type": "CircleCollider2D", "radius": 3 }, { "type": "AudioSource", "clip": "aim", "loop": true, "playOnAwake": true },
                      { "type": "Animator", "controller": "shield" }, { "type": "DisableObject" },
                      { "type": "Shield", "player": "GamePanel/)") +
           hero + "/" + hero + R"(_Copter", "shieldAudio": { "template": "ShieldAudio" } } ] })";
}

// Builds on the match fixture, whose constructor runs first; this one fills the fragments for the
// heroes' children and the sky, which that one leaves alone.
struct DuelPowerUps : DuelMatch {
    DuelPowerUps() {
        ruvoKids = shield("Ruvo");
        tasiKids = shield("Tasi");
        skyExtra =
            R"(, { "name": "Spawner", "position": [0, -10, 0], "components": [ { "type": "PowerUp_Spawner",
            "powerUps": [ "shield", "health", "rocket" ], "powerUpsAudios": [ "whoosh" ],
            "rocketAudio": { "template": "RocketAudio" }, "bubble": { "template": "TestBubble" },
            "ruvoCannon": "GamePanel/Ruvo/Ruvo_Copter/Ruvo_Cannon", "tasiCannon": "GamePanel/Tasi/Tasi_Copter/Tasi_Cannon",
            "ruvoShield": "GamePanel/Ruvo/Ruvo_Copter/Shield", "tasiShield": "GamePanel/Tasi/Tasi_Copter/Shield",
            "ruvoHealth": "Canvas/Health Ruvo", "tasiHealth": "Canvas/Health Tasi",
            "healthFull": "health_full", "healthMid": "health_mid", "healthLow": "health_low" } ] })";
    }
    PowerUp_Spawner& spawner() { return comp<PowerUp_Spawner>("GamePanel/Spawner"); }
    // Goes by position: the shield is the fifth child of a copter, so adding or reordering
    // children before it in the fixture breaks this.
    GameObject& shieldOf(const char* hero) { return *body(hero).child(4); }
    // The power-up is a flag on the cannon, not on the hero's body.
    bool missileReady(const char* hero) {
        return body(hero).child(0)->getComponent<Bullet_Instance>()->missile;
    }
    // Bubbles are the spawner's children. The schedule test counts on them staying there, as it
    // notices a new one by the growing number.
    std::vector<GameObject*> bubbles() {
        std::vector<GameObject*> out;
        GameObject& sp = at("GamePanel/Spawner");
        for (size_t i = 0; i < sp.childCount(); ++i)
            out.push_back(sp.child(i));
        return out;
    }
};
} // namespace

// Runs 80 s of play and notes the frame in which each bubble appears. The gaps are random, so
// limits are checked and not exact times.
TEST_F(DuelPowerUps, BubblesRiseEverySixToEightSecondsHoldingOneOfTheThree) {
    std::vector<double> times;
    size_t seen = 0;
    double t = 1.0 / 60; // one frame is in
    while (t < 80) {
        frames(1);
        t += 1.0 / 60;
        if (bubbles().size() > seen) {
            // Two bubbles in one frame would break the schedule and would also make the single
            // time noted below wrong.
            ASSERT_EQ(bubbles().size(), seen + 1);
            seen = bubbles().size();
            times.push_back(t);
            GameObject& b = *bubbles().back();
            EXPECT_TRUE(b.name() == "shield" || b.name() == "health" || b.name() == "rocket") << b.name();
            EXPECT_EQ(b.getComponent<SpriteRenderer>()->sprite->name(), b.name());
            EXPECT_EQ(b.getComponent<Animator>()->stateName(), "Bubble_Up");
            EXPECT_EQ(b.localScale().x, 1);
            // The sound list has one entry, for the shield; the other two must not get it, so the
            // comparison works both ways.
            bool shieldSound = b.child(0)->getComponent<AudioSource>()->clip->name() == "whoosh";
            EXPECT_EQ(shieldSound, b.name() == "shield") << b.name();
        }
    }
    // 80 s with gaps of 8 s at most gives about ten bubbles.
    ASSERT_GE(times.size(), 10u);
    // Starting from 0 makes the first bubble wait its 6 to 8 seconds too, counted from the start
    // of the scene.
    double last = 0;
    for (double when : times) {
        EXPECT_GE(when - last, 6 - 1e-6) << when;
        // A delay can run out between two frames, so the bubble may be seen one frame late.
        EXPECT_LE(when - last, 8 + 1.0 / 60 + 1e-6) << when;
        last = when;
    }
}

// The shot's name decides who gets the power-up, wherever the shot came from. "Stone" names no
// hero and counts for Tasi.
TEST_F(DuelPowerUps, TheShootersHeroCollectsABubbleOnce) {
    struct Case {
        const char* shot;
        const char* receiver;
        const char* other;
    };
    for (Case c : {Case{"Bullet_Ruvo", "Ruvo", "Tasi"}, Case{"Missile_Tasi", "Tasi", "Ruvo"},
                   Case{"Stone", "Tasi", "Ruvo"}}) {
        ASSERT_TRUE(e->scenes().loadNow("Sky"));
        frames(1);
        // The bubble's own name says what it holds; "rocket" gives a missile, which is easy to
        // read from the cannon.
        GameObject& bubble = put("TestBubble", {0, 10, 0}, "rocket");
        frames(1);
        // Held weakly, since the shot is removed on contact within the next frame.
        Ref<GameObject> shot(&put("Shot", {0, 10, 0}, c.shot));
        frames(1);
        EXPECT_FALSE(shot) << c.shot << " is used up";
        EXPECT_TRUE(missileReady(c.receiver)) << c.shot;
        EXPECT_FALSE(missileReady(c.other)) << c.shot;
        // The collider goes off at the first contact while the bubble still plays its end; left
        // on, later shots would collect it again.
        EXPECT_FALSE(bubble.child(0)->getComponent<CircleCollider2D>()->enabled());
        EXPECT_TRUE(bubble.child(0)->getComponent<Animator>()->enabled());
        EXPECT_EQ(bubble.getComponent<Animator>()->stateName(), "Power_Up_Dissapear");
        EXPECT_FALSE(body("Ruvo").child(1)->activeSelf()) << "no hit effect";
        EXPECT_NE(s().find("RocketAudio"), nullptr) << "the rocket sound";
        // A second shot passes through the burst bubble.
        Ref<GameObject> second(&put("Shot", {0, 10, 0}, std::string("Bullet_") + c.other));
        frames(1);
        EXPECT_TRUE(second) << c.shot;
        EXPECT_FALSE(missileReady(c.other)) << c.shot;
    }
}

TEST_F(DuelPowerUps, ASecondMissileBeforeTheFirstIsFiredIsLost) {
    // "rocket" and "missile" lead to the same flag. Setting it twice is the same as setting it
    // once, so a single shot uses up both.
    spawner().setPlayer("rocket", "Ruvo");
    spawner().setPlayer("missile", "Ruvo");
    EXPECT_TRUE(missileReady("Ruvo"));
    body("Ruvo").child(0)->getComponent<Bullet_Instance>()->shootBullet();
    EXPECT_FALSE(missileReady("Ruvo")) << "one missile only";
    EXPECT_EQ(inSky("Missile_Ruvo").size(), 1u);
}

TEST_F(DuelPowerUps, HealthAddsTwoTenthsAndPicksThePictureAtOnce) {
    struct Case {
        float fill, target; // the bar at rest and its last target
        const char* sprite;
        float settles;
    };
    // The sum is rounded to one decimal: 0.35 + 0.2 = 0.55 becomes 0.6, a full picture, and 0.25 +
    // 0.2 = 0.45 becomes 0.4, a mid one. The last case sets the fill and the old target apart:
    // counting from the target would give 0.2, but the fill gives 1.2, held at 1.
    for (Case c : {Case{0.35f, 0.35f, "health_full", 0.6f}, Case{0.25f, 0.25f, "health_mid", 0.4f},
                   Case{1, 0, "health_full", 1}}) {
        ASSERT_TRUE(e->scenes().loadNow("Sky"));
        frames(1);
        barOf("Tasi").setFillAmount(c.fill);
        comp<Health>("Canvas/Health Tasi").bulletDamage = c.target;
        spawner().setPlayer("health", "Tasi");
        // Checked before a frame has run: the picture follows the new target at once, while the
        // fill takes the frames below to get there.
        EXPECT_EQ(spriteOf("Tasi"), c.sprite) << c.fill;
        frames(1);
        EXPECT_EQ(comp<Animator>("Canvas/Health Tasi").stateName(), "healthAdd");
        frames(60);
        EXPECT_NEAR(barOf("Tasi").fillAmount(), c.settles, 1e-6f) << c.fill;
        EXPECT_NEAR(barOf("Ruvo").fillAmount(), 1, 1e-6f);
    }
}

// Follows a shield from pick-up to burst. The hero's rigid body and colliders are taken away while
// it is up and have to come back afterwards, or he could not be hit again.
TEST_F(DuelPowerUps, AShieldTakesOneHitAndGivesTheBodyBack) {
    level(0.1f, 0.4f);
    spawner().setPlayer("shield", "Ruvo");
    GameObject& sh = shieldOf("Ruvo");
    EXPECT_TRUE(sh.activeSelf());
    frames(2);
    EXPECT_EQ(body("Ruvo").getComponent<Rigidbody2D>(), nullptr) << "the body goes while the shield is up";
    EXPECT_FALSE(body("Ruvo").getComponent<PolygonCollider2D>()->enabled());
    EXPECT_FALSE(body("Ruvo").child(0)->getComponent<PolygonCollider2D>()->enabled());
    spawner().setPlayer("shield", "Ruvo"); // a second shield while it is up changes nothing
    EXPECT_TRUE(sh.activeSelf());

    Ref<GameObject> shot(&put("Shot", body("Ruvo").position(), "Bullet_Tasi"));
    frames(1);
    EXPECT_FALSE(shot);
    EXPECT_EQ(sh.getComponent<Animator>()->stateName(), "Shield_Explode");
    EXPECT_FALSE(sh.getComponent<AudioSource>()->isPlaying());
    EXPECT_NE(s().find("ShieldAudio"), nullptr);
    // Looked up afresh, because the old body was removed and this is a new component.
    auto* rb = body("Ruvo").getComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->gravityScale, 0);
    // The new body starts with its own settings, so gravity and movement must be switched off
    // again, or physics could pull the hero out of his place.
    EXPECT_TRUE(rb->freezePositionX && rb->freezePositionY && rb->freezeRotation);
    // The shield keeps a link to the body and must be given the new one, or the next shield would
    // work with a body that is gone.
    EXPECT_EQ(comp<Shield>("GamePanel/Ruvo/Ruvo_Copter/Shield").playerRigidBody.get(), rb);
    // The body is back at the hit, but the colliders are checked once the burst is over and the
    // shield object is off.
    frames(60);
    EXPECT_FALSE(sh.activeSelf()) << "burst";
    EXPECT_TRUE(body("Ruvo").getComponent<PolygonCollider2D>()->enabled());
    EXPECT_TRUE(body("Ruvo").child(0)->getComponent<PolygonCollider2D>()->enabled());
    EXPECT_NEAR(barOf("Ruvo").fillAmount(), 1, 1e-6f) << "the shield took the hit";
    // The shot's frame and twice 60 make 121 frames, just past the 2 s of the sound.
    frames(60);
    EXPECT_EQ(s().find("ShieldAudio"), nullptr) << "the break sound went after 2 s";
    // The next shot hits the hero again.
    shoot("Ruvo", "Bullet_Tasi");
    // 0.9 shows both that the hit landed and that it started from a full bar.
    EXPECT_FLOAT_EQ(playerOf("Ruvo").bulletDamage, 0.9f);
}
