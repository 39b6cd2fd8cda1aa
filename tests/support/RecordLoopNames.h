#pragma once
// The names and stamps the record loop gives each score, shared with the test that checks them.
#include <string>

/// Three letters that follow from the score.
inline std::string recordLoopName(int score) {
    return {static_cast<char>('A' + score / 676 % 26), static_cast<char>('A' + score / 26 % 26),
            static_cast<char>('A' + score % 26)};
}
/// An 18-digit stamp that grows with the score.
inline std::string recordLoopStamp(int score) {
    return std::to_string(638000000000000000LL + score);
}
