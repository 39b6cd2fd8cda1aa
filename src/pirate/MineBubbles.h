#pragma once
// A mine's bubbles: they show where it lurks and go when it has surfaced (the mine's own
// animation calls `DestroyBubblesBubbles`).
#include "engine/scene/Behaviour.h"

class MineBubbles : public Behaviour {
public:
    Ref<GameObject> bubble; ///< the bubbles effect

    /// Removes the bubbles at once.
    void DestroyBubblesBubbles(); // spelled as the content files name it

    static void describe(Describe<MineBubbles>& d);
};
