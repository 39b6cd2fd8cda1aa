#pragma once
// The words the game recognises in tags and names. Tests are substring tests ("a tag has the
// word") unless a rule says "exactly"; the words themselves live here so no file spells its own.
#include <string_view>

namespace tags {
inline constexpr std::string_view Obj = "Obj"; ///< anything placement must avoid
inline constexpr std::string_view Mine = "Mine";
inline constexpr std::string_view Wood = "Wood";
inline constexpr std::string_view Cannon = "Cannon";
inline constexpr std::string_view Shark = "Shark";
inline constexpr std::string_view Warning = "Warning";
inline constexpr std::string_view TokenWave = "TokenWave";
inline constexpr std::string_view Token = "Token";
inline constexpr std::string_view Rock = "Rock";          ///< a rock in the water
inline constexpr std::string_view GameZone = "Game Zone"; ///< the water, matched exactly
inline constexpr std::string_view Foam = "Foam";          ///< a name word: a wake or foam piece
inline constexpr std::string_view Mirrored = "M";         ///< a name word: a shark or gate of the other way
inline constexpr std::string_view Bubble = "Bubble";      ///< a name word: a power-up bubble
inline constexpr std::string_view Copters = "Copters";    ///< a scene-name word: the duel scenes
} // namespace tags

/// True when `text` (a tag or a name) contains `word`.
constexpr bool has(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}
