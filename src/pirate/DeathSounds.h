#pragma once
// The two death clips of the pirate, played on this object's sound source: the cannon hit and
// the shark bite (a mine's blast is heard from the explosion itself).
#include "engine/media/SoundClip.h"
#include "engine/scene/Behaviour.h"

#include <memory>

class DeathSounds : public Behaviour {
public:
    std::shared_ptr<const SoundClip> cannonHit;
    std::shared_ptr<const SoundClip> sharkHit;

    /// Plays the cannon hit for any type but 0, the shark bite for 0.
    void playSound(int type);

    static void describe(Describe<DeathSounds>& d);
};
