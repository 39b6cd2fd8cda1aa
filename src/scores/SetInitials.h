#pragma once
// One letter column of the initials panel: its label shows the chosen letter, "A" at first, and
// its two arrows turn the wheel. The up arrow walks back through the alphabet (B to A, A round to
// Z) and the down arrow forwards (A to B, Z round to A).
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

#include <vector>

class Alphabet;
class Text;

class SetInitials : public Behaviour {
public:
    Ref<Alphabet> alphabet;         ///< where the letters come from
    Ref<Text> initial;              ///< shows the chosen letter
    int pos = 0;                    ///< the chosen letter, 0 ("A") to 25
    std::vector<char> listAlphabet; ///< the letters, taken from `alphabet` before the first frame

    void start() override;
    /// The previous letter (from "A" round to "Z").
    void up();
    /// The next letter (from "Z" round to "A").
    void down();

    static void describe(Describe<SetInitials>& d);

private:
    void takeLetters();
    void show();
};
