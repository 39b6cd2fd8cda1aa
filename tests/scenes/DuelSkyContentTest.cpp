// The duel's real scene and templates: shots from the real shot template land on the real mobs
// and heroes and meet each other, and the win screen's pages are ready for the end of a match.
#include "app/Game.h"
#include "copters/Bullet_Instance.h"
#include "copters/Instance_Mobs.h"
#include "copters/Mirror_Flight.h"
#include "copters/Player.h"
#include "engine/core/Log.h"
#include "engine/internal/SceneFiles.h"
#include "engine/internal/Trace.h"
#include "engine/media/Animator.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/ui/Image.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
// Opens the duel scene directly, places objects from the real templates in it and checks what a
// few frames make of them. Every test follows the same path: put the objects under the game panel,
// run frames so that they act on each other, then read names, active flags and animator states.
// The log is watched from the end of init, and a test fails at tear-down if anything above plain
// information was logged.
struct DuelScene : testing::Test {
    TempDir dir;
    std::unique_ptr<Game> game;
    std::vector<std::string> problems;

    void SetUp() override {
        Options o;
        o.headless = true;
        o.scene = "Cannon_Copters";
        o.dataDir = (dir / "data").string();
        game = std::make_unique<Game>(o);
        ASSERT_TRUE(game->init());
        e().log().toStderr = false;
        e().log().onLine = [this](Log::Level l, const std::string& t) {
            // Warnings count as problems too, not just errors.
            if (l != Log::Level::Info) problems.push_back(t);
        };
        e().runFrames(1);
    }
    // The message after the macro is evaluated only when the check fails, so front() is not called
    // on an empty list.
    void TearDown() override { EXPECT_TRUE(problems.empty()) << problems.front(); }
    Engine& e() { return game->engine(); }
    Scene& s() { return e().scene(); }
    // Dereferences the result, so the path must exist.
    GameObject& at(const std::string& path) { return *s().findPath(path); }
    // The optional name is set before the next frame runs, so a shot already carries its kind and
    // owner, as in "Missile_Ruvo", when it first acts. Without a name the object keeps the one it
    // was created with.
    GameObject& put(const char* templ, Vec3 world, const char* name = nullptr) {
        GameObject* g = s().instantiate(*e().sceneFiles().prototype(templ).value(), world, Quat::identity());
        g->setParent(&at("GamePanel"), true);
        if (name) g->setName(name);
        return *g;
    }
    // Matches the word anywhere in the name, among direct children only.
    size_t named(std::string_view word) {
        size_t n = 0;
        for (size_t i = 0; i < at("GamePanel").childCount(); ++i)
            n += at("GamePanel").child(i)->name().find(word) != std::string::npos;
        return n;
    }
};

TEST_F(DuelScene, ShotsShowTheirHitsOnTheRealMobsAndHeroes) {
    at("GamePanel").getComponent<Instance_Mobs>()->setEnabled(false); // only the mobs put here
    GameObject& witch = put("Mob_Witch", {0, 5, 0});
    GameObject& pirate = put("Mob_Pirate", {-10, -8, 0});
    GameObject& robot = put("Mob_Robot", {10, 8, 0});
    // Gives the mobs one frame first; the shots are then placed at the positions they hold after
    // it.
    e().runFrames(1);
    // The part to hit is child 1 on the witch, whose child 0 is the broom, but child 0 on the
    // other two.
    for (GameObject* mob : {&witch, &pirate, &robot})
        put("Copter_Shot", mob->child(mob == &witch ? 1 : 0)->position(), "Bullet_Ruvo");
    put("Copter_Shot", at("GamePanel/Tasi/Tasi_Copter").position(), "Missile_Ruvo");
    e().runFrames(1);
    EXPECT_EQ(witch.child(1)->getComponent<Animator>()->stateName(), "Witch_Dying");
    EXPECT_FALSE(witch.child(1)->getComponent<PolygonCollider2D>()->enabled());
    EXPECT_TRUE(witch.child(0)->activeSelf()) << "the broom falls";
    EXPECT_TRUE(witch.child(2)->activeSelf());
    EXPECT_TRUE(pirate.child(1)->activeSelf());
    EXPECT_TRUE(robot.child(1)->activeSelf());
    EXPECT_EQ(at("GamePanel/Tasi/Tasi_Copter").getComponent<Animator>()->stateName(), "Tasi_Sky_Hit");
    EXPECT_TRUE(at("GamePanel/Tasi/Tasi_Copter/Hit_Blast").activeSelf());
    EXPECT_EQ(named("Bullet_"), 0u);
    e().runSeconds(12);
    EXPECT_FALSE(at("GamePanel/Tasi/Tasi_Copter/Hit_Blast").activeSelf()) << "hit effects hide themselves";
    // The spawner is off, so zero means that all three mobs placed above are gone.
    EXPECT_EQ(named("Mob_"), 0u) << "even a shot witch leaves the sky in the end";
}

TEST_F(DuelScene, ABulletAndAMissileMeetInTwoExplosionsThatRemoveThemselves) {
    // The two shots belong to different players and start half a unit apart at the same height,
    // close enough to meet in the next frame.
    put("Copter_Shot", {0, 5, 0}, "Bullet_Tasi");
    put("Copter_Shot", {0.5f, 5, 0}, "Missile_Ruvo");
    e().runFrames(1);
    EXPECT_EQ(named("Sky_Pop"), 1u);
    EXPECT_EQ(named("Sky_Blast"), 1u);
    e().runSeconds(1);
    // The shorter word matches both Sky_Pop and Sky_Blast, so one count covers both effects.
    EXPECT_EQ(named("Sky_"), 0u);
}

TEST_F(DuelScene, TheWinScreenShowsTheWinnersPageAndBringsThePointsPanelForward) {
    put("Mob_Robot", {0, 8, 0});
    // Ruvo falls in the first second, while the pause screens are still being readied.
    at("GamePanel/Ruvo/Ruvo_Copter").getComponent<Player>()->finishGame();
    e().runFrames(1);
    EXPECT_TRUE(at("Canvas/Win Screen").activeSelf());
    EXPECT_EQ(named("Mob_"), 0u);
    EXPECT_EQ(s().findPath("GamePanel/PowerUps"), nullptr);
    ASSERT_TRUE(s().callOperation("GamePanel/Tasi/Tasi_Copter", "showWinScreen", "Tasi"));
    e().runSeconds(0.6);
    EXPECT_TRUE(at("Canvas/Win Screen/Tasi Page").activeSelf());
    EXPECT_FALSE(at("Canvas/Win Screen/Ruvo Page").activeSelf());
    EXPECT_TRUE(at("Canvas/Points Panel").getComponent<Animator>()->enabled());
    // The tie display is the win screen's last child, its animation switched off until a tie.
    GameObject& tie = *at("Canvas/Win Screen").child(at("Canvas/Win Screen").childCount() - 1);
    EXPECT_FALSE(tie.getComponent<Animator>()->enabled());
    tie.getComponent<Animator>()->setEnabled(true);
    e().runSeconds(0.1);
    EXPECT_TRUE(at("Canvas/Win Screen/Tie/Tie Page").activeSelf());
}
// A shot leaves from inside its own hero's outline (a missile reaches back past the cannon's
// front): it must fly out and land on a still opponent, for either hero, bullet or missile.
TEST_F(DuelScene, AShotFiredAtAStillOpponentHitsTheOpponentAndNeverItsOwnShooter) {
    struct Case {
        const char* shooter;
        const char* target;
        bool missile;
    };
    for (Case c : {Case{"Ruvo", "Tasi", false}, Case{"Ruvo", "Tasi", true}, Case{"Tasi", "Ruvo", false},
                   Case{"Tasi", "Ruvo", true}}) {
        SCOPED_TRACE(std::string(c.shooter) + (c.missile ? " missile" : " bullet"));
        TearDown();
        SetUp();
        e().prefs().setFloat("bulletDamage", 0.2f);
        e().prefs().setFloat("missileDamage", 0.45f);
        at("GamePanel").getComponent<Instance_Mobs>()->setEnabled(false);
        at("GamePanel/PowerUps").setActive(false); // nothing but the two heroes in the sky
        e().runSeconds(2.5);                       // the pause screens are readied
        for (const char* hero : {"Ruvo", "Tasi"})
            at(std::string("GamePanel/") + hero).getComponent<Animator>()->speed = 0;
        std::string me = std::string("GamePanel/") + c.shooter + "/" + c.shooter + "_Copter";
        std::string foe = std::string("GamePanel/") + c.target + "/" + c.target + "_Copter";
        GameObject& cannon = at(me + "/" + c.shooter + "_Cannon");
        // Point the barrel at the opponent (Tasi's shots fly against his cannon's x axis).
        Vec3 d = at(foe).position() - cannon.position();
        if (std::string(c.shooter) == "Tasi") d = d * -1.0f;
        cannon.setRotation(Quat::angleAxis(std::atan2(d.y, d.x) * 57.2957795f, Vec3::forward()));
        cannon.getComponent<Bullet_Instance>()->missile = c.missile;
        cannon.getComponent<Bullet_Instance>()->shootBullet();
        e().runSeconds(3);
        auto bar = [&](const char* hero) {
            std::string h(hero);
            return at("Canvas/HUD/Health " + h + "/" + h + " Health Bar").getComponent<Image>()->fillAmount();
        };
        EXPECT_NEAR(bar(c.target), c.missile ? 0.55f : 0.8f, 1e-4f) << "the opponent was hit";
        EXPECT_FLOAT_EQ(bar(c.shooter), 1) << "the shooter never was";
        EXPECT_FALSE(at(me + "/Hit_Spark").activeSelf());
        EXPECT_FALSE(at(me + "/Hit_Blast").activeSelf());
    }
}
// `Player` sits on each hero body and on its cannon: a defeat sounds wherever the fatal shot lands.
TEST_F(DuelScene, TheDefeatSoundsWhetherTheLastShotHitsTheBodyOrTheCannon) {
    for (const char* hero : {"Ruvo", "Tasi"})
        for (bool cannonHit : {false, true}) {
            SCOPED_TRACE(std::string(hero) + (cannonHit ? " cannon" : " body"));
            TearDown();
            SetUp();
            std::vector<std::string> sounds;
            e().trace().listener = [&](const nlohmann::ordered_json& j) {
                if (j["ev"] == "sound")
                    sounds.push_back(std::string(j["path"]) + " " + std::string(j["clip"]));
            };
            e().prefs().setFloat("bulletDamage", 0.2f);
            at("GamePanel").getComponent<Instance_Mobs>()->setEnabled(false);
            std::string h(hero), body = "GamePanel/" + h + "/" + h + "_Copter";
            at("Canvas/HUD/Health " + h + "/" + h + " Health Bar").getComponent<Image>()->setFillAmount(0.1f);
            GameObject& cannon = at(body + "/" + h + "_Cannon");
            Vec3 muzzle = at(body + "/" + h + "_Cannon/Fire_Point").position();
            // Over the cannon's far end, clear of the body's outline; or the middle of the body.
            Vec3 where = cannonHit ? cannon.position() + (muzzle - cannon.position()) * (165.0f / 190.0f)
                                   : at(body).position();
            put("Copter_Shot", where, h == "Ruvo" ? "Bullet_Tasi" : "Bullet_Ruvo")
                .setLocalScale({0.8f, 0.8f, 1});
            e().runFrames(2);
            EXPECT_EQ(at(body).getComponent<Animator>()->stateName(), h + "_Sky_Hit_Dead");
            std::string source = cannonHit ? body + "/" + h + "_Cannon" : body;
            EXPECT_EQ(std::count(sounds.begin(), sounds.end(), source + " hit_death"), 1)
                << testing::PrintToString(sounds);
        }
}
// The sky is mirror-fair: each mob (and each power-up bubble) flies its path as drawn or mirrored
// left for right, either way about as often, facing the way it flies; a shot witch stays where
// she was hit, mirrored or not.
TEST_F(DuelScene, MobsAndBubblesComeFromEitherSideAboutEquallyOften) {
    at("GamePanel").getComponent<Instance_Mobs>()->setEnabled(false);
    int mirrored = 0;
    const int kCopies = 40;
    for (int i = 0; i < kCopies; ++i) {
        GameObject& witch = put("Mob_Witch", at("GamePanel").position());
        witch.setLocalPosition({0, 782, 0});
        witch.setLocalScale({1, 1, 1}); // as the mob schedule puts them
        e().runFrames(61); // the path as drawn: 1150 to the left at first, 255.6 a second rightwards
        bool m = witch.getComponent<Mirror_Flight>()->mirrored;
        mirrored += m;
        EXPECT_NEAR(witch.localPosition().x, (m ? 1 : -1) * (1150 - 255.6f * 61 / 60), 1.0f);
        EXPECT_FLOAT_EQ(witch.localScale().x, m ? -1.0f : 1.0f) << "she faces the way she flies";
        witch.getComponent<Animator>()->setEnabled(false); // shot: she stops flying
        float x = witch.localPosition().x;
        e().runFrames(3);
        EXPECT_FLOAT_EQ(witch.localPosition().x, x);
        s().remove(&witch);
        e().runFrames(1);
    }
    EXPECT_GT(mirrored, kCopies / 4);
    EXPECT_LT(mirrored, kCopies * 3 / 4);

    GameObject& bubble = put("PowerUp_Bubble", at("GamePanel/PowerUps").position());
    bubble.setParent(&at("GamePanel/PowerUps"), true);
    bubble.setLocalScale({1, 1, 1});
    bubble.getComponent<Animator>()->play("Bubble_Up");
    e().runFrames(90); // at (60, 190) as drawn
    bool m = bubble.getComponent<Mirror_Flight>()->mirrored;
    EXPECT_NEAR(bubble.localPosition().x, m ? -60.0f : 60.0f, 1.0f);
    EXPECT_GT(bubble.localScale().x, 0) << "a round bubble is not turned";
}
} // namespace
