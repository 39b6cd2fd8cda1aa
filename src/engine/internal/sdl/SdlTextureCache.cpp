#include "engine/internal/sdl/SdlTextureCache.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr uint64_t kTextFrames = 300; // about five seconds at 60 drawn frames per second
constexpr int kLargest = 4096;
} // namespace

// SDL2_ttf is started by whoever owns the renderer (the platform), before any cache.
SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {}

SdlTextureCache::~SdlTextureCache() {
    for (auto& [k, t] : sprites_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_)
        if (t.image.texture) SDL_DestroyTexture(t.image.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

int SdlTextureCache::rasterSize(float pixels) {
    // 16, 24, 32, 48, 64, 96, ...: a picture is never drawn more than half again its raster size.
    int rung = 16;
    while (rung < kLargest && static_cast<float>(rung) < pixels)
        rung = rung % 3 == 0 ? rung / 3 * 4 : rung / 2 * 3;
    return std::min(rung, kLargest);
}

SDL_Texture* SdlTextureCache::sprite(const Sprite& sprite, float pixels) {
    const std::string file = sprite.file().string();
    int rung = sprite.isSvg() ? rasterSize(pixels) : 0; // a PNG has one size: its own
    auto key = std::make_pair(file, rung);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    SDL_Surface* surface = nullptr;
    if (sprite.isSvg()) {
        float scale =
            static_cast<float>(rung) / static_cast<float>(std::max(sprite.width(), sprite.height()));
        int w = std::max(1, static_cast<int>(std::lround(sprite.width() * scale)));
        int h = std::max(1, static_cast<int>(std::lround(sprite.height() * scale)));
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(file.c_str());
    }
    SDL_Texture* texture = nullptr;
    if (surface) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
    }
    if (!texture && !failed_[file]) {
        failed_[file] = true;
        log_.error("the sprite " + file + " cannot be drawn (" + IMG_GetError() +
                   "); check that it is a valid SVG or PNG file");
    }
    sprites_[key] = texture;
    return texture;
}

TTF_Font* SdlTextureCache::font(const std::string& family, int pixelSize) {
    auto key = std::make_pair(family, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    std::string path = std::string(kFontFolder) + family + ".ttf";
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        if (!failed_[path]) {
            failed_[path] = true;
            log_.error("the font " + path + " cannot be opened (" + TTF_GetError() +
                       "); install fonts-dejavu-core or use the font \"DejaVuSans\"");
        }
        if (family != "DejaVuSans") f = font("DejaVuSans", pixelSize);
    }
    fonts_[key] = f;
    return f;
}

SdlTextureCache::TextImage SdlTextureCache::text(const std::string& family, const std::string& text,
                                                 int pixelSize, int align) {
    if (text.empty() || pixelSize <= 0) return {};
    pixelSize = std::min(pixelSize, 512);
    align = std::clamp(align, 0, 2);
    auto key = std::make_tuple(family, text, pixelSize, align);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    TextImage image;
    if (TTF_Font* f = font(family, pixelSize)) {
        TTF_SetFontWrappedAlign(f, align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                   : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_LEFT);
        // A wrap length of 0 breaks lines only at "\n".
        if (SDL_Surface* s =
                TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0)) {
            image.texture = SDL_CreateTextureFromSurface(renderer_, s);
            image.width = s->w;
            image.height = s->h;
            SDL_FreeSurface(s);
            if (image.texture) SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
        }
    }
    texts_[key] = {image, frame_};
    return image;
}

int SdlTextureCache::lineWidth(const std::string& family, const std::string& line, int pixelSize) {
    TTF_Font* f = font(family, std::min(pixelSize, 512));
    int w = 0, h = 0;
    if (!f || line.empty() || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

int SdlTextureCache::lineHeight(const std::string& family, int pixelSize) {
    TTF_Font* f = font(family, std::min(pixelSize, 512));
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

void SdlTextureCache::endFrame() {
    ++frame_;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextFrames) {
            if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}
