#pragma once
// Counts the game seconds survived and shows them, as "0000", on its own label.
#include "engine/scene/Behaviour.h"

#include <string>

class Timer : public Behaviour {
public:
    float timer = 0; ///< elapsed game seconds since first enabled

    void update() override;
    /// Seconds as the label shows them: rounded, halves away from zero, at least four digits.
    static std::string format(float seconds);

    static void describe(Describe<Timer>& d);
};
