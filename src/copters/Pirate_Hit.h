#pragma once
// The pirate mob's short hit reaction, on its hit part: a yelp, the hit picture and a fast
// propeller for 0.4 seconds, then back to normal. Hits that come quicker than that each start a
// reaction of their own; the first to end puts the normal look back.
#include "engine/scene/Behaviour.h"

#include <memory>

class Sprite;

class Pirate_Hit : public Behaviour {
public:
    std::shared_ptr<const Sprite> pirateIdle; ///< the pirate's normal picture
    std::shared_ptr<const Sprite> pirateHit;  ///< the picture while hit

    /// Starts a hit reaction on this part.
    void restartPirate();
    /// The hit reaction of `enemy` (this part).
    Routine restartPirateSprite(Ref<GameObject> enemy);

    static void describe(Describe<Pirate_Hit>& d);
};
