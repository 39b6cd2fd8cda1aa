#include "copters/Player.h"

#include "common/Heroes.h"
#include "common/Tags.h"
#include "common/Vibration.h"
#include "copters/DuelNames.h"
#include "copters/HealthRounding.h"
#include "copters/Win_Screen_Script.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include "engine/ui/Image.h"
#include <climits>

namespace {
void showFace(GameObject* head, const std::shared_ptr<const Sprite>& face) {
    if (!head) return;
    if (auto* image = head->getComponent<Image>()) {
        image->showSprite(face);
        image->setNativeSize();
    }
}

void setCollider(GameObject* g, bool on) {
    if (!g) return;
    if (auto* shape = g->getComponent<PolygonCollider2D>()) shape->setEnabled(on);
}

void setSpeed(GameObject* g, float speed) {
    if (!g) return;
    if (auto* anim = g->getComponent<Animator>()) anim->speed = speed;
}

// A once-per-match credit to one hero: its tally, the count of credited heroes, its flag.
void credit(PreferenceStore& prefs, std::string_view hero) {
    std::string flag = "oneTime" + std::string(hero);
    if (prefs.getInt(flag) != 0) return;
    // Added to what the store holds when it saves: a duel won in another window on the same
    // store counts too. A tally stops at the largest count rather than going round.
    prefs.addInt(std::string(hero) + "Score", 1, 0, 0, INT_MAX);
    // The match's own count is this window's alone.
    prefs.setInt("isTie", prefs.getInt("isTie", 0, 0, INT_MAX - 1) + 1);
    prefs.setInt(flag, 1);
}
} // namespace

// A cannon answers with its parent, any other object with itself; the result is null for a cannon
// without a parent.
GameObject* Player::heroBody() {
    return has(gameObject().name(), duel::Cannon) ? gameObject().parent() : &gameObject();
}

void Player::onTriggerEnter2D(const TriggerEntry2D& t) {
    if (t.gameObject) takeHit(*t.gameObject);
}

void Player::takeHit(GameObject& shot) {
    // One shot, one hit, even when it reaches the body and the cannon in the same step.
    GameObject* body = heroBody();
    // The shot's id is kept on the body's Player so that body and cannon consult the same record.
    // Without one, this component keeps its own.
    Player* record = body ? body->getComponent<Player>() : nullptr;
    if (!record) record = this;
    if (record->lastShot_ == shot.id()) return;
    record->lastShot_ = shot.id();

    bool missile = has(shot.name(), duel::Missile);
    Image* bar = healthBar ? healthBar->getComponent<Image>() : nullptr;
    float fill = bar ? bar->fillAmount() : 0;
    PreferenceStore& prefs = scene().prefs();
    // Despite its name the field receives the health left, not the loss. The fill is not written
    // here; that is left to the bar's animation.
    bulletDamage = missile ? duel::roundHealth(fill - prefs.getFloat("missileDamage"), 1)
                           : duel::roundHealth(fill - prefs.getFloat("bulletDamage"), 2);
    if (healthBar)
        if (auto* anim = healthBar->getComponent<Animator>())
            anim->play(missile ? "missileDamaged" : "BulletDamaged");
    changeBarColor(bulletDamage);
    if (bulletDamage <= 0) finishGame();
    startRoutine(changeFace());
}

void Player::changeBarColor(float health) {
    if (!healthBar) return;
    auto* image = healthBar->getComponent<Image>();
    if (!image) return;
    // A limit belongs to the lower picture: 0.3 shows healthLow, 0.31 and 0.5 show healthMid, 0.51
    // shows healthFull.
    if (health <= 0.3f)
        image->showSprite(healthLow);
    else if (health <= 0.5f)
        image->showSprite(healthMid);
    else
        image->showSprite(healthFull);
}

void Player::finishGame() {
    GameObject* body = heroBody();
    if (!body) return;
    if (enemy) {
        setCollider(enemy.get(), false);
        setCollider(enemy->child(0), false);
        if (GameObject* mark = enemy->child(3)) mark->setActive(false);
    }
    if (winScreen) {
        // The end of the match takes the win screen over even while it is up as the pause
        // backdrop being readied (its end-of-match step and animation are off then): both go
        // back on, so its first frame clears the sky and the readying leaves it shown.
        if (auto* endOfMatch = winScreen->getComponent<Win_Screen_Script>()) endOfMatch->setEnabled(true);
        if (auto* anim = winScreen->getComponent<Animator>()) anim->setEnabled(true);
        winScreen->setActive(true);
    }
    if (GUI) GUI->setActive(false);
    setSpeed(body->parent(), 0);
    if (enemy) setSpeed(enemy->parent(), 0);
    if (auto* anim = body->getComponent<Animator>())
        anim->play(setName(body->name()) + std::string(duel::SkyHitDead));
    if (enemy) {
        PreferenceStore& prefs = scene().prefs();
        if (has(enemy->name(), heroes::Tasi)) credit(prefs, heroes::Tasi);
        if (has(enemy->name(), heroes::Ruvo)) credit(prefs, heroes::Ruvo);
    }
    startRoutine(winnerDelay());
    startRoutine(instanceExplosions());
}

// Hits less than a second apart run side by side, so the first to end puts the idle faces back for
// both.
Routine Player::changeFace() {
    showFace(headPlayer.get(), headLose);
    showFace(headEnemy.get(), headWin);
    co_await seconds(1);
    showFace(headPlayer.get(), headIdle);
    showFace(headEnemy.get(), headIdle);
}

Routine Player::winnerDelay() {
    co_await seconds(2);
    if (scene().prefs().getInt("isTie") >= 2) {
        co_await seconds(1);
        if (winScreen) {
            winScreen->setActive(true);
            if (auto* anim = winScreen->getComponent<Animator>()) anim->setEnabled(false);
            // The test for zero matters: n is unsigned, and n - 1 would wrap round on a screen
            // without children.
            if (size_t n = winScreen->childCount())
                if (auto* tie = winScreen->child(n - 1)->getComponent<Animator>()) tie->setEnabled(true);
        }
        // Cleared only after the extra second, so the other hero's routine, begun in the same
        // step, still finds 2 at its own two-second mark.
        scene().prefs().setInt("isTie", 0);
    } else if (enemy) {
        if (auto* anim = enemy->getComponent<Animator>())
            anim->play(setName(enemy->name()) + std::string(duel::SkyWin));
    }
}

Routine Player::instanceExplosions() {
    if (auto* sound = gameObject().getComponent<AudioSource>()) {
        sound->clip = hitDeath;
        sound->play();
    }
    // The loop never ends by itself, and without an explosion template it still vibrates every
    // half second.
    for (;;) {
        if (explosion) {
            GameObject* blast = scene().instantiate(*explosion, gameObject().position(), Quat::identity());
            if (gamePanel) blast->setParent(gamePanel.get(), true);
            blast->setLocalScale({1, 1, 1});
        }
        vibrateIfEnabled(scene());
        co_await seconds(0.5f);
    }
}

std::string Player::setName(const std::string& goName) {
    return heroes::heroNameOf(goName);
}

void Player::describe(Describe<Player>& d) {
    d.GAME_FIELD(healthBar)
        .GAME_FIELD(headEnemy)
        .GAME_FIELD(headPlayer)
        .GAME_FIELD(explosion)
        .GAME_FIELD(enemy);
    d.GAME_FIELD(winScreen).GAME_FIELD(GUI).GAME_FIELD(gamePanel);
    d.GAME_FIELD(headWin)
        .GAME_FIELD(headLose)
        .GAME_FIELD(headIdle)
        .GAME_FIELD(healthFull)
        .GAME_FIELD(healthMid)
        .GAME_FIELD(healthLow);
    d.GAME_FIELD(bulletDamage).GAME_FIELD(hitDeath).GAME_OP(finishGame);
}
