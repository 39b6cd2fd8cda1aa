#pragma once
// The small duel sky with a whole match on it: both heroes carry `Player`, both bars `Health`,
// with faces, the controls and the win screen's tie display; Tasi can celebrate too.
#include "DuelFixture.h"
#include "copters/Player.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Image.h"

namespace matchfixture {
// The text begins with a comma because it continues a component list that already has entries.
// Each hero names the other as `enemy`, so a defeat can reach the winner.
inline std::string player(const char* hero, const char* enemy) {
    std::string h = hero, o = enemy;
    return R"(, { "type": "Player", "healthBar": "Canvas/Health )" + h + R"(", "headEnemy": "Canvas/Head )" +
           o + R"(", "headPlayer": "Canvas/Head )" + h +
           R"(", "explosion": { "template": "Boom" }, "enemy": "GamePanel/)" + o + "/" + o +
           R"(_Copter", "winScreen": "Canvas/Win Screen", "GUI": "Canvas/GUI", "gamePanel": "GamePanel",
           "headWin": "head_win", "headLose": "head_lose", "headIdle": "head_idle",
           "healthFull": "health_full", "healthMid": "health_mid", "healthLow": "health_low" })";
}
// Two sibling objects, the bar and the head; the bar starts full.
inline std::string bar(const char* hero) {
    return std::string(R"(, { "name": "Health )") + hero + R"(", "components": [ { "type": "RectTransform" },
      { "type": "Image", "sprite": "health_full", "imageType": "filled", "fillAmount": 1 },
      { "type": "Animator", "controller": "bar" }, { "type": "Health" } ] },
      { "name": "Head )" +
           hero + R"(", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] })";
}

} // namespace matchfixture

struct DuelMatch : DuelSky {
    // The fragments are filled in here because GoogleTest constructs the fixture before it calls
    // `SetUp`.
    DuelMatch() {
        ruvoExtra = matchfixture::player("Ruvo", "Tasi");
        tasiExtra = matchfixture::player("Tasi", "Ruvo") +
                    R"(, { "type": "Win_Script", "winScreen": "Canvas/Win Screen" })";
        // The tie's animator starts disabled, so that a test can tell when the tie is shown.
        winExtra = R"(, "children": [ { "name": "Tie", "components": [ { "type": "RectTransform" },
                       { "type": "Animator", "controller": "tie", "enabled": false } ] } ])";
        canvasExtra = matchfixture::bar("Ruvo") + matchfixture::bar("Tasi") +
                      R"(, { "name": "GUI", "components": [ { "type": "RectTransform" } ] })";
    }
    // Amounts are parts of a full bar: 0.1 means ten bullets.
    void level(float bullet, float missile) {
        prefs().setFloat("bulletDamage", bullet);
        prefs().setFloat("missileDamage", missile);
    }
    Image& barOf(const char* hero) { return comp<Image>(std::string("Canvas/Health ") + hero); }
    Player& playerOf(const char* hero) {
        return comp<Player>(std::string("GamePanel/") + hero + "/" + hero + "_Copter");
    }
    GameObject& body(const char* hero) {
        return at(std::string("GamePanel/") + hero + "/" + hero + "_Copter");
    }
    /// A shot named `name` put on the hero, with one frame for it to land.
    void shoot(const char* hero, const char* name) {
        put("Shot", body(hero).position(), name);
        frames(1);
    }
    // Gives an empty name for a bar without a picture instead of following a null sprite.
    std::string spriteOf(const char* hero) { return barOf(hero).sprite ? barOf(hero).sprite->name() : ""; }
};
