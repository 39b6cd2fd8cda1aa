#pragma once
// The letters the initials are picked from.
#include "engine/scene/Behaviour.h"

#include <vector>

class Alphabet : public Behaviour {
public:
    /// A new list of the 26 letters "A" to "Z", in order.
    std::vector<char> getAlphabet() const;
};
