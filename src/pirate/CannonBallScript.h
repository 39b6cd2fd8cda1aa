#pragma once
// A falling cannon ball. It splashes on the warning marker that announced it, or blows up the
// mine or wood it lands on (a wood breaks and sinks a moment later); a shark is hit with a blast
// and the big wave swallows it. The pirate's side of a hit is the pirate's own.
#include "engine/scene/Behaviour.h"

#include <memory>

class SoundClip;

class CannonBallScript : public Behaviour {
public:
    Ref<GameObject> Explosion;                      ///< blast template: a hazard or a shark hit
    Ref<GameObject> splash;                         ///< splash template: the ball reached its marker
    std::shared_ptr<const SoundClip> woodExplosion; ///< sound of a wood broken by the ball
    Ref<GameObject> warning;                        ///< the marker that announced this ball
    bool objAbove = false;                          ///< it hit a hazard: no splash any more
    float blastHeight = 2;                          ///< height above the water a blast shows at
    /// A ball whose marker was cleared before it arrived falls through the water; once it is
    /// this far down it can meet nothing any more and goes, so lost balls never pile up.
    float lostDepth = -40;

    void update() override;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(const TriggerEntry& t) override;

    static void describe(Describe<CannonBallScript>& d);

private:
    void blast();
    void removeWithWarning();
};
