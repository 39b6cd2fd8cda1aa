// Health and the end of a match: the bars' arithmetic, the defeat, the credit once per match,
// the winner's page and the tie.
#include "MatchFixture.h"
#include "copters/Health.h"
#include "copters/HealthRounding.h"
#include "copters/Player.h"
#include "engine/media/Sprite.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Checks the rounding behind the health bars, including negative results and a hit that lands
// exactly on nought.
TEST(HealthRounding, RoundsTheSinglePrecisionValueHalfToEven) {
    struct Case {
        float value;
        int decimals;
        float expected;
    };
    // 0.125 and 0.375 are exact in binary and so are true ties at two decimals: 12.5 goes to the
    // even 12, giving 0.12, and 37.5 to the even 38, giving 0.38.
    for (Case c : {Case{1 - 0.45f, 1, 0.6f}, Case{0.25f + 0.2f, 1, 0.4f}, Case{0.35f + 0.2f, 1, 0.6f},
                   Case{1 - 0.45f, 2, 0.55f}, Case{0.55f - 0.45f, 1, 0.1f}, Case{0.125f, 2, 0.12f},
                   Case{0.375f, 2, 0.38f}, Case{0.1f - 0.1f, 2, 0}, Case{0.1f - 0.2f, 2, -0.1f}})
        EXPECT_EQ(duel::roundHealth(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
    // Ten hard bullets and five easy ones from a full bar, each from the last result.
    for (auto [damage, hits] : {std::pair{0.1f, 10}, std::pair{0.2f, 5}}) {
        float health = 1;
        for (int i = 1; i <= hits; ++i) {
            health = duel::roundHealth(health - damage, 2);
            // Rounding after each hit keeps float errors from piling up: the chained value equals
            // the one worked out from the full bar in one go.
            EXPECT_EQ(health, duel::roundHealth(1 - i * damage, 2)) << damage << " hit " << i;
            // Nought must come on the last hit exactly. A leftover such as 0.0000001 would cost
            // the shooter one more bullet.
            EXPECT_EQ(health <= 0, i == hits) << damage << " hit " << i;
        }
    }
}

// Plays whole matches against Ruvo, one shot type at a time, and checks after each hit both the
// hero's value and the place where the bar comes to rest.
TEST_F(DuelMatch, HitsTakeTheLevelsAmountFromTheFillThatShows) {
    // The two lists differ where the hero's value is rounded more coarsely than the bar. A missile
    // of 0.45 on a full bar leaves 0.6 on the hero but 0.55 on the bar, and the next one counts
    // from the bar: 0.55 - 0.45 = 0.1.
    struct Case {
        float bullet, missile;
        const char* shot;
        std::vector<float> healths; // Player's value after each hit (each slide finished)
        std::vector<float> fills;   // where the bar settles after each hit
    };
    for (const Case& c :
         {Case{0.1f, 0.4f, "Bullet_Tasi", {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0}, {}},
          Case{0.2f, 0.45f, "Bullet_Tasi", {0.8f, 0.6f, 0.4f, 0.2f, 0}, {}},
          Case{0.2f, 0.45f, "Missile_Tasi", {0.6f, 0.1f, -0.3f}, {0.55f, 0.1f, 0}},
          Case{0.1f, 0.4f, "Missile_Tasi", {0.6f, 0.2f, -0.2f}, {0.6f, 0.2f, 0}}}) {
        // A fresh scene gives full bars again for the next case; the preferences outlive it and
        // are put back by hand at the end of the loop.
        ASSERT_TRUE(e->scenes().loadNow("Sky"));
        level(c.bullet, c.missile);
        frames(1);
        for (size_t i = 0; i < c.healths.size(); ++i) {
            EXPECT_EQ(prefs().getInt("oneTimeTasi"), 0) << c.shot << " before hit " << i + 1;
            shoot("Ruvo", c.shot);
            // `bulletDamage` on the hero holds the health left after the hit, not the size of the
            // hit.
            EXPECT_FLOAT_EQ(playerOf("Ruvo").bulletDamage, c.healths[i]) << c.shot << " hit " << i + 1;
            frames(90); // the slide and the faces are over
            // With no separate list the bar rests at the hero's value. The health may go below
            // nought, but a bar stops at 0.
            float settled = c.fills.empty() ? std::max(c.healths[i], 0.0f) : c.fills[i];
            EXPECT_NEAR(barOf("Ruvo").fillAmount(), settled, 1e-6f) << c.shot << " hit " << i + 1;
        }
        EXPECT_EQ(prefs().getInt("oneTimeTasi"), 1) << c.shot << ": the last hit ends the match";
        EXPECT_EQ(prefs().getInt("TasiScore"), 1) << c.shot;
        // The match keys survive loading a scene. Left at 1, `oneTimeTasi` would fail the check
        // before the next case's first hit.
        prefs().setInt("TasiScore", 0);
        prefs().setInt("oneTimeTasi", 0);
        prefs().setInt("isTie", 0);
    }
}

// The hero and the bar both start from the fill on show, but at slightly different moments, so
// they end a hundredth apart.
TEST_F(DuelMatch, ASecondHitWhileTheBarSlidesStartsFromThePartlyMovedFill) {
    level(0.2f, 0.45f);
    shoot("Ruvo", "Missile_Tasi");
    frames(30); // half a second: 0.25 of the 0.45 has gone
    float showing = barOf("Ruvo").fillAmount();
    // The bar slides at 0.5 per second, or 1/120 per frame, so 30 frames take off 0.25.
    EXPECT_NEAR(showing, 0.75f, 1e-6f);
    shoot("Ruvo", "Bullet_Tasi");
    // The hero reads the fill at the moment of the hit: 0.75 - 0.2. Counted from the missile's
    // final 0.55 it would be 0.35.
    EXPECT_FLOAT_EQ(playerOf("Ruvo").bulletDamage, 0.55f);
    frames(90);
    // The bar slid one more frame before its animation took the bullet off: 0.7417 - 0.2.
    EXPECT_NEAR(barOf("Ruvo").fillAmount(), 0.54f, 1e-6f);
}

// The limits belong to the lower picture: exactly 0.3 is still low and exactly 0.5 still mid, and
// the least bit more moves up a picture.
TEST_F(DuelMatch, TheBarsPictureFollowsTheHealthThresholds) {
    Player& p = playerOf("Ruvo");
    for (auto [health, sprite] :
         {std::pair{0.3f, "health_low"}, std::pair{0.5f, "health_mid"}, std::pair{0.50001f, "health_full"},
          std::pair{0.0f, "health_low"}, std::pair{0.31f, "health_mid"}}) {
        p.changeBarColor(health);
        EXPECT_EQ(spriteOf("Ruvo"), sprite) << health;
    }
}

TEST_F(DuelMatch, TheFacesChangeForOneSecondAfterAHit) {
    level(0.1f, 0.4f);
    shoot("Tasi", "Bullet_Ruvo");
    auto face = [&](const char* hero) {
        return comp<Image>(std::string("Canvas/Head ") + hero).sprite->name();
    };
    EXPECT_EQ(face("Tasi"), "head_lose");
    EXPECT_EQ(face("Ruvo"), "head_win");
    // `shoot` has already run one frame, so this is frame 59, just short of a second; three more
    // frames pass it.
    frames(58);
    EXPECT_EQ(face("Tasi"), "head_lose");
    frames(3);
    EXPECT_EQ(face("Tasi"), "head_idle");
    EXPECT_EQ(face("Ruvo"), "head_idle");
}

// Steps through the defeat by time: the lock-out and credit in the frame of the hit, explosions
// from then on, the winner's celebration at 2 s and his page about half a second later.
TEST_F(DuelMatch, TheDefeatEndsTheMatchInOrderAndShowsTheWinnersPage) {
    level(0.1f, 0.4f);
    prefs().setInt("RuvoScore", 4);
    // Hits count from the fill, so a bar at 0.1 makes the next 0.1 bullet the deadly one without
    // playing nine hits first.
    barOf("Tasi").setFillAmount(0.1f);
    Ref<GameObject> boomAtDefeat;
    shoot("Tasi", "Bullet_Ruvo");
    // The opponent can no longer be hit and keeps child 3 hidden; the screen changes; both stop.
    EXPECT_FALSE(body("Ruvo").getComponent<PolygonCollider2D>()->enabled());
    // The cannon has a collider of its own, which must go off with the body's, or the winner could
    // still be hit there.
    EXPECT_FALSE(body("Ruvo").child(0)->getComponent<PolygonCollider2D>()->enabled());
    EXPECT_TRUE(body("Tasi").getComponent<PolygonCollider2D>()->enabled());
    EXPECT_FALSE(body("Ruvo").child(3)->activeSelf());
    EXPECT_TRUE(body("Tasi").child(3)->activeSelf());
    EXPECT_TRUE(at("Canvas/Win Screen").activeSelf());
    EXPECT_FALSE(at("Canvas/GUI").activeSelf());
    // Only the animators on the heroes' parent objects stop; those on the copters keep running,
    // since they still have to play the fall and the celebration.
    EXPECT_EQ(comp<Animator>("GamePanel/Ruvo").speed, 0);
    EXPECT_EQ(comp<Animator>("GamePanel/Tasi").speed, 0);
    EXPECT_EQ(comp<Animator>("GamePanel/Tasi/Tasi_Copter").stateName(), "Tasi_Sky_Hit_Dead");
    EXPECT_EQ(prefs().getInt("RuvoScore"), 5);
    EXPECT_EQ(prefs().getInt("oneTimeRuvo"), 1);
    // `isTie` counts the credits of this match: 1 after one hero has fallen, 2 when both have.
    EXPECT_EQ(prefs().getInt("isTie"), 1);
    EXPECT_EQ(prefs().getInt("TasiScore"), 0);
    // The win screen came up within the frame: its clean-up took the first explosion.
    EXPECT_EQ(inSky("Boom").size(), 0u);
    EXPECT_EQ(comp<Text>("Canvas/Points/Ruvo").text, "5");
    frames(30);
    EXPECT_EQ(inSky("Boom").size(), 1u) << "explosions from 0.5 s on stay";
    frames(90); // 2 s: the winner celebrates, and its animation shows the winner's page
    EXPECT_EQ(comp<Animator>("GamePanel/Ruvo/Ruvo_Copter").stateName(), "Ruvo_Sky_Win");
    frames(31);
    EXPECT_EQ(comp<Animator>("Canvas/Win Screen").stateName(), "Win_Screen_Ruvo");
    EXPECT_EQ(prefs().getInt("isTie"), 1) << "a win leaves it at 1";
    // One explosion each half second: those at 0.5, 1, 1.5, 2 and 2.5 s make five by now, without
    // the first.
    EXPECT_GE(inSky("Boom").size(), 5u) << "the explosions go on";
    EXPECT_EQ(comp<Animator>("GamePanel/Tasi/Tasi_Copter").stateName(), "Tasi_Sky_Hit_Dead");
}

TEST_F(DuelMatch, AWinTallyAtItsLimitStaysThereAndANegativeOneShowsAs0) {
    level(0.1f, 0.4f);
    prefs().setInt("RuvoScore", INT_MAX);
    prefs().setInt("TasiScore", -3);
    barOf("Tasi").setFillAmount(0.1f);
    shoot("Tasi", "Bullet_Ruvo");
    EXPECT_EQ(prefs().getInt("RuvoScore"), INT_MAX);
    EXPECT_EQ(comp<Text>("Canvas/Points/Ruvo").text, "2147483647");
    EXPECT_EQ(comp<Text>("Canvas/Points/Tasi").text, "0");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("TasiScore holds -3"), std::string::npos) << problems[0];
    problems.clear();
}

// `oneTimeRuvo` is already 1 when the missile lands, so neither the score nor `isTie` moves again,
// and the fallen hero stays in his dead state.
TEST_F(DuelMatch, AHitAfterTheDefeatGivesNoSecondCredit) {
    level(0.1f, 0.4f);
    barOf("Tasi").setFillAmount(0.1f);
    shoot("Tasi", "Bullet_Ruvo");
    frames(10);
    shoot("Tasi", "Missile_Ruvo");
    EXPECT_EQ(prefs().getInt("RuvoScore"), 1);
    EXPECT_EQ(prefs().getInt("isTie"), 1);
    EXPECT_EQ(comp<Animator>("GamePanel/Tasi/Tasi_Copter").stateName(), "Tasi_Sky_Hit_Dead");
}

TEST_F(DuelMatch, OneShotOnTheBodyAndTheCannonAtOnceIsOneHit) {
    // The cannon carries the hero's behaviour too, so a shot that reaches only the cannon counts.
    GameObject& cannon = *body("Tasi").child(0);
    // The added component gets just the bar and the enemy, the two links set below, and shares the
    // bar with the body's `Player`.
    auto* onCannon = cannon.addComponent<Player>();
    Player& onBody = playerOf("Tasi");
    onCannon->healthBar = onBody.healthBar;
    onCannon->enemy = onBody.enemy;
    level(0.1f, 0.4f);
    // Halfway between the two, so that one shot touches both colliders in the same step.
    Vec3 between = (body("Tasi").position() + cannon.position()) * 0.5f;
    put("Shot", between, "Bullet_Ruvo");
    frames(1);
    // Either component may take the hit; the other stays at 0. The sum is 0.9 in both cases, and
    // two counted hits would make it larger.
    EXPECT_FLOAT_EQ(playerOf("Tasi").bulletDamage + onCannon->bulletDamage, 0.9f);
    frames(60);
    EXPECT_NEAR(barOf("Tasi").fillAmount(), 0.9f, 1e-6f);
}

TEST_F(DuelMatch, BothHeroesFallingInOneStepIsATie) {
    level(0.1f, 0.4f);
    prefs().setInt("RuvoScore", 2);
    prefs().setInt("TasiScore", 3);
    barOf("Ruvo").setFillAmount(0.1f);
    barOf("Tasi").setFillAmount(0.1f);
    // Both shots are placed before a frame runs, so they land in the same step and neither defeat
    // can shut out the other.
    put("Shot", body("Ruvo").position(), "Bullet_Tasi");
    put("Shot", body("Tasi").position(), "Bullet_Ruvo");
    frames(1);
    // Both were credited, and the win screen's points panel took both credits back, once.
    EXPECT_EQ(prefs().getInt("oneTimeRuvo"), 1);
    EXPECT_EQ(prefs().getInt("oneTimeTasi"), 1);
    EXPECT_EQ(prefs().getInt("isTie"), 2);
    // The scores went from 2 and 3 to 3 and 4 with the credits, and back again when the panel saw
    // `isTie` at 2.
    EXPECT_EQ(prefs().getInt("RuvoScore"), 2);
    EXPECT_EQ(prefs().getInt("TasiScore"), 3);
    frames(1);
    EXPECT_EQ(comp<Text>("Canvas/Points/Ruvo").text, "2");
    EXPECT_EQ(comp<Text>("Canvas/Points/Tasi").text, "3");
    // One frame for the hit, one for the texts and 177 here make 179, or 2.98 s; four more pass
    // the 3 s mark.
    frames(177); // just before 3 s
    EXPECT_FALSE(comp<Animator>("Canvas/Win Screen/Tie").enabled());
    frames(4);
    EXPECT_TRUE(comp<Animator>("Canvas/Win Screen/Tie").enabled());
    // The win screen's own animator is switched off as the tie's comes on, so no winner's page
    // plays over it.
    EXPECT_FALSE(comp<Animator>("Canvas/Win Screen").enabled());
    // Showing the tie sets the key back to 0, which keeps a later display of the tallies from
    // taking the credits back a second time.
    EXPECT_EQ(prefs().getInt("isTie"), 0);
    EXPECT_EQ(prefs().getInt("RuvoScore"), 2);
    EXPECT_EQ(prefs().getInt("TasiScore"), 3);
}

TEST_F(DuelMatch, ExplosionsRepeatWithOrWithoutVibration) {
    for (int disabled : {0, 1}) {
        ASSERT_TRUE(e->scenes().loadNow("Sky"));
        frames(1);
        prefs().setInt("VibrationDisabled", disabled);
        level(0.1f, 0.4f);
        barOf("Ruvo").setFillAmount(0.1f);
        // The device's count runs on through both rounds, so the difference is what is checked.
        int before = e->device().vibrationCount();
        shoot("Ruvo", "Bullet_Tasi");
        // With the frame inside `shoot` this passes 2 s, so the explosion due then is included:
        // five in all, and five vibrations when they are allowed.
        frames(120); // 0, 0.5, 1.0, 1.5 and 2.0 s
        EXPECT_EQ(e->device().vibrationCount() - before, disabled ? 0 : 5) << disabled;
        EXPECT_EQ(inSky("Boom").size(), 4u) << "the first went with the win screen's clean-up";
    }
}

// Loading the duel has to leave an old 2 without effect; if the points panel acted on it at the
// start, 2:3 would become 1:2.
TEST_F(DuelMatch, AMatchStartingWithAStaleTieTakesNothingBackAgain) {
    // A tie whose display never came leaves "isTie" at 2; its credits were already taken back.
    prefs().setInt("RuvoScore", 2);
    prefs().setInt("TasiScore", 3);
    prefs().setInt("isTie", 2);
    ASSERT_TRUE(e->scenes().loadNow("Sky"));
    frames(1);
    EXPECT_EQ(comp<Text>("Canvas/Points/Ruvo").text, "2");
    EXPECT_EQ(comp<Text>("Canvas/Points/Tasi").text, "3");
    EXPECT_EQ(prefs().getInt("RuvoScore"), 2);
}
