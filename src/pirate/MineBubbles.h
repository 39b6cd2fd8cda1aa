#pragma once
// A mine's bubbles: they show where it lurks and go when it has surfaced (the mine's own
// animation calls `DestroyBubblesBubbles`).
#include "engine/Behaviour.h"

class MineBubbles : public Behaviour {
public:
    Ref<GameObject> bubble; ///< the bubbles effect

    /// Removes the bubbles at once.
    void DestroyBubblesBubbles();

    static void describe(Describe<MineBubbles>& d) {
        d.name("MineBubbles").field("bubble", &MineBubbles::bubble).op("DestroyBubblesBubbles", &MineBubbles::DestroyBubblesBubbles);
    }
};
