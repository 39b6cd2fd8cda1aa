#pragma once
// Collision layers the game's rules name. Scene files carry the same numbers.

namespace layers {
/// Hiding zones under the water at the play area's corners: a pirate there gets a mine.
inline constexpr int Hide = 11;
/// The pirate's body.
inline constexpr int Pirate = 14;
} // namespace layers
