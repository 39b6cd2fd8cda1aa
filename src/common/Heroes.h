#pragma once
// The two heroes, Ruvo and Tasi, as the game names them. In the duel an object that belongs to a
// hero is named after it: the text before the first "_" of a hero object's name ("Ruvo_Copter")
// is its hero name, and the hero's animation states are that name followed by a fixed ending.
#include <string>
#include <string_view>

namespace heroes {
inline constexpr std::string_view Ruvo = "Ruvo";
inline constexpr std::string_view Tasi = "Tasi";

/// The text of `objectName` before its first "_", or the whole text when it has none.
inline std::string heroNameOf(std::string_view objectName) {
    return std::string(objectName.substr(0, objectName.find('_')));
}
} // namespace heroes
