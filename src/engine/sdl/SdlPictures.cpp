#include "engine/sdl/SdlPictures.h"

#include "engine/media/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>

Status decodeSpriteFully(const Asset& asset) {
    const auto* sprite = dynamic_cast<const Sprite*>(&asset);
    if (!sprite) return Status::failure("is not a picture");
    const std::string file = sprite->file().string();
    SDL_Surface* surface = nullptr;
    if (sprite->isSvg()) {
        // Every shape is read whatever the size; a small raster shows they can be drawn.
        float scale = 128.0f / static_cast<float>(std::max(sprite->width(), sprite->height()));
        // A 512 by 256 sprite gets scale 0.25 and is tried at 128 by 64. A 1000 by 2 one would
        // round to a height of 0, so the floor of 1 keeps a size that can be rasterised.
        int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite->width()) * scale)));
        int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite->height()) * scale)));
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(file.c_str());
    }
    if (!surface)
        return Status::failure(std::string("cannot be decoded as a picture (") + IMG_GetError() + ")");
    bool asHeaderSays = sprite->isSvg() || (surface->w == sprite->width() && surface->h == sprite->height());
    SDL_FreeSurface(surface);
    if (!asHeaderSays) return Status::failure("decodes to another size than its header gives");
    return {};
}
