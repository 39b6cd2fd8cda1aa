#pragma once
// The words the duel recognises in object names, and the fixed endings of the state names it
// plays. Tests are substring tests; the words live here so no file spells its own.
#include <string_view>

namespace duel {
inline constexpr std::string_view Bullet = "Bullet";       ///< a bullet: "Bullet_Ruvo", "Bullet_Tasi"
inline constexpr std::string_view Missile = "Missile";     ///< a missile: "Missile_Ruvo", "Missile_Tasi"
inline constexpr std::string_view Cannon = "Cannon";       ///< a hero's cannon, child 0 of the hero body
inline constexpr std::string_view RuvoPart = "Ruvo_";      ///< Ruvo's body or cannon
inline constexpr std::string_view TasiPart = "Tasi_";      ///< Tasi's body or cannon
inline constexpr std::string_view Witch = "Witch";         ///< the witch mob and its hit part
inline constexpr std::string_view Pirate = "Pirate";       ///< the pirate mob and its hit part
inline constexpr std::string_view Robot = "Robot";         ///< the robot mob and its hit part
inline constexpr std::string_view GamePanel = "GamePanel"; ///< the sky panel, found by name

inline constexpr std::string_view SkyHit = "_Sky_Hit";          ///< hero state ending: took a hit
inline constexpr std::string_view SkyHitDead = "_Sky_Hit_Dead"; ///< hero state ending: defeated
inline constexpr std::string_view SkyWin = "_Sky_Win";          ///< hero state ending: celebrates the win
inline constexpr std::string_view CannonShot = "_Cannon_Shot";  ///< cannon state ending: fires
} // namespace duel
