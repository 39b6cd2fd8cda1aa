#include "scores/SetInitials.h"

#include "engine/scene/TypeDesc.h"
#include "engine/ui/Text.h"
#include "scores/Alphabet.h"

void SetInitials::takeLetters() {
    if (!listAlphabet.empty()) return;
    // Without a linked alphabet, a temporary one supplies the same letters.
    listAlphabet = alphabet ? alphabet->getAlphabet() : Alphabet().getAlphabet();
}

void SetInitials::show() {
    if (initial) initial->text = std::string(1, listAlphabet[static_cast<size_t>(pos)]);
}

void SetInitials::start() {
    takeLetters();
    show();
}

// An arrow tapped before the column's first frame still turns a full wheel.
void SetInitials::up() {
    takeLetters();
    int last = static_cast<int>(listAlphabet.size()) - 1;
    pos = pos <= 0 ? last : pos - 1;
    show();
}

void SetInitials::down() {
    takeLetters();
    int last = static_cast<int>(listAlphabet.size()) - 1;
    pos = pos >= last ? 0 : pos + 1;
    show();
}

void SetInitials::describe(Describe<SetInitials>& d) {
    d.GAME_FIELD(alphabet).GAME_FIELD(initial).GAME_OP(up).GAME_OP(down);
}
