#pragma once
// A hero in the duel, on its body (and, if the scene wants, on its cannon too): every shot that
// reaches it takes health off its bar. The hit that empties the bar ends the match: the opponent
// can no longer be hit, both heroes stop, the defeated one keeps exploding, the opponent is
// credited once per match, and two seconds later the winner celebrates (or, when both fell in
// the same physics step, the tie shows a second after that).
#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <memory>
#include <string>

class Sprite;
class SoundClip;

class Player : public Behaviour {
public:
    Ref<GameObject> healthBar;  ///< this hero's bar: its image, animations and `Health`
    Ref<GameObject> headEnemy;  ///< the opponent's face on the screen
    Ref<GameObject> headPlayer; ///< this hero's face on the screen
    Ref<GameObject> explosion;  ///< template: the explosion repeated on the defeated hero
    Ref<GameObject> enemy;      ///< the opponent's hero body
    Ref<GameObject> winScreen;  ///< the win screen; its last child is the tie display
    Ref<GameObject> GUI;        ///< the duel's on-screen controls
    Ref<GameObject> gamePanel;  ///< the sky panel the explosions go under
    std::shared_ptr<const Sprite> headWin, headLose, headIdle;
    std::shared_ptr<const Sprite> healthFull, healthMid, healthLow;
    float bulletDamage = 0; ///< named for the bullets: the health worked out at the last hit
    std::shared_ptr<const SoundClip> hitDeath; ///< the defeated hero's sound

    void onTriggerEnter2D(const TriggerEntry2D& t) override;

    /// Takes a hit from `shot` (a missile when its name says so, a bullet otherwise).
    void takeHit(GameObject& shot);
    /// Shows the bar's picture for a health value.
    void changeBarColor(float health);
    /// Ends the match for this hero.
    void finishGame();
    /// The faces after a hit: this hero loses face, the opponent grins, for one second.
    Routine changeFace();
    /// Two seconds after the defeat: the winner's celebration, or the tie.
    Routine winnerDelay();
    /// Explosions on the defeated hero every half second until the scene is left.
    Routine instanceExplosions();
    /// The hero name in an object's name: the text before its first "_".
    static std::string setName(const std::string& goName);

    static void describe(Describe<Player>& d);

private:
    GameObject* heroBody();
    // The last shot counted against this hero: a shot that touches the body and the cannon in
    // the same step is still one hit.
    uint64_t lastShot_ = 0;
};
