#pragma once
// Pictures decoded the way drawing decodes them, without a window: `--check-content` uses it to
// find a sprite whose header reads well but whose pixels or shapes do not.
#include "engine/core/Result.h"

class Asset;

/// Decodes a sprite in full (a PNG's pixels, an SVG's shapes at a small size); fails if drawing
/// it would.
Status decodeSpriteFully(const Asset& sprite);
