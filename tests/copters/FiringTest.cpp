// The fire buttons and the cannons: the sweep while a button is held, the shot on release, the
// 1.2-second reload lock, and what `shootBullet` makes of the shot template (bullets, missiles).
#include "DuelFixture.h"

#include "copters/Bullet_Action.h"
#include "copters/Bullet_Instance.h"
#include "copters/Shot_Action.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SoundClip.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"

namespace {
// The tests drive Ruvo's button with the "a" key; Tasi's side is reached by calling its cannon
// directly.
constexpr const char* kRuvoButton = "Canvas/Fire Ruvo";
// Child 0 of either cannon is the fire point: a shot takes its position and rotation, and the
// AudioSource on it plays the shot's sound.
constexpr const char* kRuvoCannon = "GamePanel/Ruvo/Ruvo_Copter/Ruvo_Cannon";
constexpr const char* kTasiCannon = "GamePanel/Tasi/Tasi_Copter/Tasi_Cannon";

// Subtracts in double so that small differences between float angles survive. The result is
// squared, so limits passed by callers are squares too: 1e-10 means within 0.00001 degrees, 1e-8
// within 0.0001 units.
double squaredDistance(Vec3 a, Vec3 b) {
    double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

struct Firing : DuelSky {
    Shot_Action& ruvo() { return comp<Shot_Action>(kRuvoButton); }
    GameObject& cannon() { return at(kRuvoCannon); }
    float angle() { return cannon().eulerAngles().z; }
    // The sweep is in degrees per second: 80 moves the cannon 80 / 60 = 1.333 degrees in a frame,
    // and 0 holds it still.
    void level(float sweep) { prefs().setFloat("cannonRotation", sweep); }
    // The times of every shot made so far (the template's copies, as the trace saw them).
    std::vector<double> shots() {
        std::vector<double> t;
        // A copy is traced under the template's name, "Shot", and gets its owner's name
        // afterwards, so bullets and missiles of both heroes are counted here alike.
        for (auto& j : trace)
            if (j["ev"] == "create" && j["name"] == "Shot") t.push_back(j["t"].get<double>());
        return t;
    }
    std::string buttonState() { return comp<Animator>(kRuvoButton).stateName(); }
};

// Follows one full turn of the sweep, frame by frame. Each end has to be hit exactly, not
// overshot, since the turn happens on the frame after the cannon is found standing on the end.
TEST_F(Firing, HoldingSweepsUpFirstLandsExactlyOnEachEndAndTurnsThere) {
    level(80);
    key("a", true);
    frames(1);
    EXPECT_TRUE(ruvo().buttonTouched);
    EXPECT_TRUE(comp<AudioSource>(kRuvoButton).isPlaying()) << "the aiming sound";
    EXPECT_NEAR(angle(), 80.0f / 60, 1e-3f) << "up first";

    // Starts at 1 because the frame run above has already moved the cannon: 40 / 1.333 gives 30
    // frames in all.
    int frame = 1;
    // The frame limit turns a cannon that never lands on the end into a failed check instead of an
    // endless loop.
    while (squaredDistance(cannon().eulerAngles(), {0, 0, 40}) >= 1e-10 && frame < 100) {
        frames(1);
        ++frame;
    }
    EXPECT_EQ(frame, 30) << "40 degrees at 80 per second";
    // Landing on the end does not flip the direction yet; the flags change on the next frame,
    // which also takes the first step back, to 40 - 1.333.
    EXPECT_FALSE(ruvo().down);
    frames(1); // the end is seen: it turns
    EXPECT_TRUE(ruvo().down);
    EXPECT_FALSE(ruvo().up);
    EXPECT_NEAR(angle(), 40 - 80.0f / 60, 1e-3f);

    frame = 0;
    // Euler angles are read back between 0 and 360, so the lower end of -40 shows as 320.
    while (squaredDistance(cannon().eulerAngles(), {0, 0, 320}) >= 1e-10 && frame < 200) {
        frames(1);
        ++frame;
    }
    // The way from 40 to -40 is 80 degrees, or 60 frames; the turning frame above already took one
    // of them, which leaves 59.
    EXPECT_EQ(frame, 59) << "down to -40 in one second";
    frames(1);
    EXPECT_TRUE(ruvo().up);
    EXPECT_FALSE(ruvo().down);
    EXPECT_NEAR(angle(), 320 + 80.0f / 60, 1e-3f);
}

TEST_F(Firing, TheCannonStaysWhereItWasLetGoAndTheNextPressGoesOnTheSameWay) {
    level(80);
    key("a", true);
    frames(45); // up to 40, then down to 20
    key("a", false);
    frames(1);
    float released = angle();
    // Counts 15 frames down and not 16: the frame that handles the release no longer moves the
    // cannon.
    EXPECT_NEAR(released, 40 - 15 * 80.0f / 60, 1e-3f);
    EXPECT_FALSE(comp<AudioSource>(kRuvoButton).isPlaying());
    e->runSeconds(1.5); // past the reload
    // Compared exactly, without tolerance, because an idle cannon must not be touched at all, not
    // even by a rounding step.
    EXPECT_EQ(angle(), released);
    key("a", true);
    frames(2);
    // The direction outlives the release. Were it reset on a new press, the cannon would go up
    // first, as from a fresh start, and stand above the released angle.
    EXPECT_LT(angle(), released) << "still on its way down";
}

// With a sweep of 0 the hold has no visible or audible effect, but the release must go through the
// same firing path: one shot, then the lock.
TEST_F(Firing, OnTheEasyLevelTheCannonNeverMovesAndIsSilentButStillFires) {
    level(0);
    key("a", true);
    e->runSeconds(1);
    EXPECT_EQ(cannon().rotation(), Quat::identity());
    EXPECT_FALSE(comp<AudioSource>(kRuvoButton).isPlaying());
    EXPECT_TRUE(shots().empty()) << "holding alone fires nothing";
    key("a", false);
    frames(2);
    EXPECT_EQ(shots().size(), 1u);
    EXPECT_EQ(inSky("Bullet_Ruvo").size(), 1u);
    EXPECT_FALSE(comp<Button>(kRuvoButton).enabled()) << "reloading";
}

// Both key events arrive before a frame has run, so firing must depend on the press and release
// themselves and not on seeing the button held during a frame.
TEST_F(Firing, APressShorterThanAFrameStillFires) {
    key("a", true);
    key("a", false);
    frames(3);
    EXPECT_EQ(shots().size(), 1u);
}

TEST_F(Firing, TapsFasterThanTheReloadFireOncePerOnePointTwoSeconds) {
    for (int i = 0; i < 160; ++i) { // a tap every two frames for two and a half seconds
        key("a", i % 2 == 0);
        frames(1);
    }
    std::vector<double> t = shots();
    ASSERT_EQ(t.size(), 3u);
    for (size_t i = 1; i < t.size(); ++i) {
        EXPECT_GE(t[i] - t[i - 1], 1.2 - 1e-6);
        // The lock can end in the middle of a tap, and the next shot then waits for a fresh press
        // and its release, hence up to three frames on top of the 1.2 s.
        EXPECT_LT(t[i] - t[i - 1], 1.2 + 3.0 / 60);
    }
}

TEST_F(Firing, TheReloadLocksTheButtonAndShowsTheOverlayUntilItEnds) {
    GameObject& overlay = at("Canvas/Fire Ruvo/Reload");
    key("a", true);
    frames(1);
    key("a", false);
    frames(1);
    EXPECT_FALSE(comp<Button>(kRuvoButton).enabled());
    EXPECT_EQ(buttonState(), "Button_Bullet");
    EXPECT_TRUE(overlay.activeSelf()) << "the reload display shows it";
    double released = e->time().timeAsDouble();
    // The 2 s limit ends the wait if the button never unlocks; the check below then fails on the
    // time.
    while (!comp<Button>(kRuvoButton).enabled() && e->time().timeAsDouble() - released < 2)
        frames(1);
    // The unlock is noticed once per frame, so the measured time may be off by one frame.
    EXPECT_NEAR(e->time().timeAsDouble() - released, 1.2, 1.0 / 60 + 1e-6);
    // Each release hides the overlay, and the reload display shows it again in the same frame.
    trace.clear();
    // The button is unlocked again here, so this second tap fires and starts another reload, whose
    // overlay changes are the ones left in the trace.
    key("a", true);
    frames(1);
    key("a", false);
    frames(1);
    std::vector<bool> shown;
    for (auto& j : trace)
        if (j["ev"] == "active" && j["path"] == "Canvas/Fire Ruvo/Reload")
            shown.push_back(j["value"].get<bool>());
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

TEST_F(Firing, ShotsAreNamedAfterTheirOwnerAndFlyFromTheFirePointAtThirty) {
    cannon().setRotation(Quat::euler(0, 0, 40));
    at(kTasiCannon).setRotation(Quat::euler(0, 0, -40));
    struct Case {
        const char* cannon;
        const char* name;
        float speed;
    };
    // Weak handles, which turn false once the engine has removed the shot; a plain reference could
    // not be asked that at the end.
    std::vector<Ref<GameObject>> flying;
    // Tasi's speed is negative: his shot flies against the right-hand axis of his fire point,
    // towards Ruvo.
    for (Case c : {Case{kRuvoCannon, "Bullet_Ruvo", 30}, Case{kTasiCannon, "Bullet_Tasi", -30}}) {
        GameObject& fire = *at(c.cannon).child(0);
        comp<Bullet_Instance>(c.cannon).shootBullet();
        auto found = inSky(c.name);
        ASSERT_EQ(found.size(), 1u) << c.name;
        GameObject& shot = *found[0];
        flying.emplace_back(&shot);
        EXPECT_EQ(shot.parent(), &at("GamePanel"));
        EXPECT_EQ(shot.localScale(), (Vec3{0.8f, 0.8f, 1}));
        EXPECT_LT(squaredDistance(shot.position(), fire.position()), 1e-8);
        EXPECT_LT(Quat::angle(shot.rotation(), fire.rotation()), 1e-2f);
        EXPECT_EQ(shot.getComponent<Bullet_Action>()->speed, c.speed);
        auto& sound = *fire.getComponent<AudioSource>();
        EXPECT_EQ(sound.clip->name(), "pop");
        EXPECT_EQ(sound.volume, 1);
        EXPECT_TRUE(sound.isPlaying());
        frames(1);
        Vec3 dir = fire.right() * c.speed;
        Vec2 v = shot.getComponent<Rigidbody2D>()->velocity();
        EXPECT_NEAR(v.x, dir.x, 1e-3f);
        EXPECT_NEAR(v.y, dir.y, 1e-3f);
        // With the frame above, a turn of the loop takes exactly one second. After it Ruvo's shot
        // is 2 s old and Tasi's 1 s, so the waits below bring them to 4.9 and 3.9 s, then just
        // past 5 and 4 s.
        e->runSeconds(1 - 1.0 / 60); // Tasi's shot goes a second later, so the two never meet
    }
    // Shots that meet nothing go 5 seconds after they were fired.
    e->runSeconds(2.9);
    EXPECT_TRUE(flying[0]) << "Ruvo's at 4.9 s";
    e->runSeconds(0.1 + 1.0 / 60);
    EXPECT_FALSE(flying[0]) << "Ruvo's at 5 s";
    EXPECT_TRUE(flying[1]) << "Tasi's at 4 s";
    e->runSeconds(1);
    EXPECT_FALSE(flying[1]);
}

// Bullets and missiles come from the same template. A missile switches the bullet's animator,
// picture and circle collider off, and its own polygon collider and child 0 on.
TEST_F(Firing, AMissileIsOneShotWithItsOwnShapePictureAndSound) {
    struct Case {
        const char* cannon;
        const char* name;
        const char* state;
    };
    for (Case c : {Case{kRuvoCannon, "Missile_Ruvo", "Missile_Line_R"},
                   Case{kTasiCannon, "Missile_Tasi", "Missile_Line"}}) {
        auto& gun = comp<Bullet_Instance>(c.cannon);
        gun.missile = true;
        gun.shootBullet();
        EXPECT_FALSE(gun.missile) << "one power-up, one missile";
        auto found = inSky(c.name);
        ASSERT_EQ(found.size(), 1u) << c.name;
        GameObject& shot = *found[0];
        EXPECT_FALSE(shot.getComponent<Animator>()->enabled());
        EXPECT_FALSE(shot.getComponent<SpriteRenderer>()->enabled());
        EXPECT_FALSE(shot.getComponent<CircleCollider2D>()->enabled());
        EXPECT_TRUE(shot.getComponent<PolygonCollider2D>()->enabled());
        EXPECT_TRUE(shot.child(0)->activeSelf());
        EXPECT_EQ(shot.child(0)->getComponent<Animator>()->stateName(), c.state);
        auto& sound = *at(c.cannon).child(0)->getComponent<AudioSource>();
        EXPECT_EQ(sound.clip->name(), "whoosh");
        EXPECT_EQ(sound.volume, 0.5f);
        s().remove(&shot);
        gun.shootBullet();
        // Skips the eight characters of "Missile_" to leave the hero's name, so "Missile_Ruvo"
        // asks for "Bullet_Ruvo".
        EXPECT_EQ(inSky(std::string("Bullet_") + (c.name + 8)).size(), 1u) << "the next shot is a bullet";
        // Both sounds use one AudioSource, so a bullet has to set the volume as well as the clip;
        // otherwise it would keep the missile's 0.5.
        EXPECT_EQ(sound.volume, 1);
        for (GameObject* g : inSky("_"))
            s().remove(g);
    }
}

TEST_F(Firing, TheButtonShowsAMissileOnReleaseOrWhenTheReloadEnds) {
    auto& gun = comp<Bullet_Instance>(kRuvoCannon);
    cannon().setRotation(Quat::euler(0, 0, 40)); // over Tasi's head
    // Collected while idle: the release shows the missile going.
    gun.missile = true;
    key("a", true);
    frames(1);
    key("a", false);
    frames(1);
    EXPECT_EQ(buttonState(), "Button_Missile_Hit");
    EXPECT_EQ(inSky("Missile_Ruvo").size(), 1u);
    // Collected during the reload: its end shows the missile ready.
    gun.missile = true;
    // Just past the 1.2 s reload, so its end has been handled. The missile fired before is still
    // flying, which is why the next count is 2.
    e->runSeconds(1.3);
    EXPECT_EQ(buttonState(), "Button_Missile");
    key("a", true);
    frames(1);
    key("a", false);
    frames(1);
    EXPECT_EQ(inSky("Missile_Ruvo").size(), 2u);
    e->runSeconds(1.3);
    EXPECT_NE(buttonState(), "Button_Missile") << "no missile left";
    key("a", true);
    frames(1);
    key("a", false);
    frames(1);
    EXPECT_EQ(inSky("Bullet_Ruvo").size(), 1u) << "and then a bullet again";
}
} // namespace
