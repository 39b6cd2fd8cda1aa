#include "engine/media/SpriteRenderer.h"

Vec2 SpriteRenderer::worldSize() const {
    if (size.x > 0 && size.y > 0) return size;
    if (!sprite || sprite->pixelsPerUnit <= 0) return {};
    return {static_cast<float>(sprite->width()) / sprite->pixelsPerUnit,
            static_cast<float>(sprite->height()) / sprite->pixelsPerUnit};
}

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
    d.name("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flat", &SpriteRenderer::flat)
        .field("size", &SpriteRenderer::size)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("textureOffset", &SpriteRenderer::textureOffset)
        .field("tiling", &SpriteRenderer::tiling);
}
