/*
 * Builds the letter list afresh on each call for the caller to keep.
 */
#include "scores/Alphabet.h"

std::vector<char> Alphabet::getAlphabet() const {
    std::vector<char> letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters.push_back(c);
    return letters;
}
