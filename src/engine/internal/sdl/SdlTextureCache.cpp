#include "engine/internal/sdl/SdlTextureCache.h"

#include "engine/core/Log.h"
#include "engine/internal/FileBytes.h"
#include "engine/internal/SpriteRasterCache.h"
#include "engine/media/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <system_error>

namespace {
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr uint64_t kTextFrames = 300; // about five seconds at 60 drawn frames per second
constexpr int kLargest = 4096;
// A sprite's size past the small ones goes once another size of it has been drawn for this many
// frames instead (a camera or an animated scale passing through), and a large one nobody drew for
// the longer while. Small sizes stay: they cost little, and come back often (a pulsing marker).
constexpr uint64_t kSupersededFrames = 60;
constexpr uint64_t kLargeUnusedFrames = 600;
constexpr size_t kSmallBytes = 128 * 128 * 4;
constexpr size_t kLargeBytes = 256 * 256 * 4;
} // namespace

// SDL2_ttf is started by whoever owns the renderer (the platform), before any cache.
SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, Log& log, SpriteRasterCache* disk)
    : renderer_(renderer), log_(log), disk_(disk) {}

SdlTextureCache::~SdlTextureCache() {
    for (auto& f : making_)
        f.wait();
    for (auto& [k, t] : sprites_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : texts_)
        if (t.image.texture) SDL_DestroyTexture(t.image.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

int SdlTextureCache::rasterSize(float pixels, int screenSide) {
    // 16, 24, 32, 48, 64, 96, ...: a picture is never drawn more than half again its raster size.
    // Past the screen's size the screen's size: a larger raster would show no more.
    int largest = screenSide > 0 ? std::clamp(screenSide, 16, kLargest) : kLargest;
    int rung = 16;
    while (rung < largest && static_cast<float>(rung) < pixels)
        rung = rung % 3 == 0 ? rung / 3 * 4 : rung / 2 * 3;
    return std::min(rung, largest);
}

size_t SdlTextureCache::spriteBytes() const {
    size_t n = 0;
    for (const auto& [k, t] : sprites_)
        n += t.bytes;
    return n;
}

SDL_Texture* SdlTextureCache::sprite(const Sprite& sprite, float pixels) {
    const std::string file = sprite.file().string();
    int rung = sprite.isSvg() ? rasterSize(pixels, screenSide_) : 0; // a PNG has one size: its own
    auto key = std::make_pair(file, rung);
    if (noting_) {
        if (sprite.isSvg() && !sprites_.count(key) &&
            std::none_of(noted_.begin(), noted_.end(),
                         [&](const Wanted& w) { return w.file == file && w.rung == rung; })) {
            float scale =
                static_cast<float>(rung) / static_cast<float>(std::max(sprite.width(), sprite.height()));
            noted_.push_back({file, rung, std::max(1, static_cast<int>(std::lround(sprite.width() * scale))),
                              std::max(1, static_cast<int>(std::lround(sprite.height() * scale)))});
        }
        return nullptr;
    }
    lastDrawnSize_[file] = frame_;
    if (auto it = sprites_.find(key); it != sprites_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    SDL_Texture* texture = nullptr;
    if (sprite.isSvg()) {
        float scale =
            static_cast<float>(rung) / static_cast<float>(std::max(sprite.width(), sprite.height()));
        int w = std::max(1, static_cast<int>(std::lround(sprite.width() * scale)));
        int h = std::max(1, static_cast<int>(std::lround(sprite.height() * scale)));
        texture = svgTexture(file, w, h);
    } else {
        texture = toTexture(IMG_Load(file.c_str()));
    }
    if (!texture && !failed_[file]) {
        failed_[file] = true;
        log_.error("the sprite " + file + " cannot be drawn (" + IMG_GetError() +
                   "); check that it is a valid SVG or PNG file");
    }
    int tw = 0, th = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    sprites_[key] = {texture, frame_, size_t(tw) * size_t(th) * 4};
    return texture;
}

namespace {
// A rasterised surface's pixels, rows packed (nothing unless 4 bytes a pixel at the size asked).
std::optional<Raster> rasterOf(SDL_Surface* surface, int w, int h) {
    if (!surface || surface->format->BytesPerPixel != 4 || surface->w != w || surface->h != h)
        return std::nullopt;
    Raster raster{w, h, surface->format->format, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y)
        std::memcpy(raster.pixels.data() + size_t(y) * size_t(w) * 4,
                    static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                    size_t(w) * 4);
    SDL_UnlockSurface(surface);
    return raster;
}
} // namespace

bool SdlTextureCache::makeNoted() {
    std::vector<Wanted> wanted;
    wanted.swap(noted_);
#if defined(__EMSCRIPTEN__)
    return false; // each picture is made when it is drawn
#else
    if (wanted.empty() || !making_.empty()) return false;
    // A few workers, each taking every n-th picture; the files' hashes known so far go with them.
    const size_t workers = std::min<size_t>(wanted.size(), 4);
    for (size_t k = 0; k < workers; ++k) {
        std::vector<Made> share;
        for (size_t i = k; i < wanted.size(); i += workers) {
            Made m;
            m.wanted = wanted[i];
            if (auto known = contentHashes_.find(m.wanted.file); known != contentHashes_.end())
                m.content = known->second;
            share.push_back(std::move(m));
        }
        auto work = [disk = disk_, share = std::move(share)]() mutable {
            for (Made& m : share) {
                const Wanted& w = m.wanted;
                std::string bytes;
                if (m.content == 0 || !disk) {
                    auto read = fileBytes::read(w.file);
                    if (!read || read->empty()) continue;
                    bytes = std::move(*read);
                    m.content = SpriteRasterCache::hash(bytes.data(), bytes.size());
                }
                if (disk)
                    if (auto kept = disk->read({m.content, w.width, w.height})) {
                        m.raster = std::move(*kept);
                        m.fromDisk = true;
                        continue;
                    }
                if (bytes.empty()) {
                    auto read = fileBytes::read(w.file);
                    if (!read || read->empty()) continue;
                    bytes = std::move(*read);
                }
                if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
                    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w.width, w.height);
                    SDL_RWclose(rw);
                    // (Its own size: the rasteriser may round the one asked for.)
                    if (surface)
                        if (auto r = rasterOf(surface, surface->w, surface->h)) m.raster = std::move(*r);
                    if (surface) SDL_FreeSurface(surface);
                }
            }
            return share;
        };
        try {
            making_.push_back(std::async(std::launch::async, std::move(work)));
        } catch (const std::system_error&) {
            break; // no thread to spare: the rest are made when drawn
        }
    }
    return !making_.empty();
#endif
}

bool SdlTextureCache::making() {
    if (making_.empty()) return false;
    for (auto& f : making_)
        if (f.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return true;
    for (auto& f : making_)
        for (Made& m : f.get())
            takeOver(m);
    making_.clear();
    return false;
}

void SdlTextureCache::takeOver(Made& m) {
    const Wanted& w = m.wanted;
    auto key = std::make_pair(w.file, w.rung);
    if (m.raster.pixels.empty() || sprites_.count(key)) return; // drawn as usual when it comes up
    if (m.content) contentHashes_.emplace(w.file, m.content);
    SDL_Texture* texture = keptTexture(m.raster);
    if (!texture) return;
    ++madeAhead_;
    if (m.fromDisk) {
        ++readFromDisk_;
    } else {
        ++rasterised_;
        if (disk_ && m.raster.width == w.width && m.raster.height == w.height)
            disk_->write({m.content, w.width, w.height}, m.raster);
    }
    svgsMade_.push_back({w.file, w.width, w.height});
    // Made for the coming frame: it counts as drawn in it.
    lastDrawnSize_[w.file] = frame_;
    sprites_[key] = {texture, frame_, size_t(w.width) * size_t(w.height) * 4};
}

SDL_Texture* SdlTextureCache::toTexture(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

SDL_Texture* SdlTextureCache::svgTexture(const std::string& file, int w, int h) {
    // The picture's bytes are read only when they are to be rasterised, or hashed for the first
    // time: a warm start reads just its rasters.
    std::string bytes;
    bool read = false;
    auto readBytes = [&] {
        auto got = fileBytes::read(file);
        read = got && !got->empty();
        if (read) bytes = std::move(*got);
        if (!read) IMG_SetError("the file cannot be read");
        return read;
    };
    SpriteRasterCache::Key key{0, w, h};
    auto made = [&](SDL_Texture* t) {
        if (t) svgsMade_.push_back({file, w, h});
        return t;
    };
    if (disk_) {
        if (auto ahead = disk_->takeReadAhead(file, w, h)) {
            // Read while the window opened; the key says which bytes of the file it is of.
            contentHashes_.emplace(file, ahead->first.content);
            if (SDL_Texture* t = keptTexture(ahead->second)) {
                ++readFromDisk_;
                return made(t);
            }
        }
        auto known = contentHashes_.find(file);
        if (known == contentHashes_.end()) {
            if (!readBytes()) return nullptr;
            known = contentHashes_.emplace(file, SpriteRasterCache::hash(bytes.data(), bytes.size())).first;
        }
        key.content = known->second;
        if (auto kept = disk_->read(key))
            if (SDL_Texture* t = keptTexture(*kept)) {
                ++readFromDisk_;
                return made(t);
            }
    }
    if (!read && !readBytes()) return nullptr;
    SDL_Surface* surface = nullptr;
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
        surface = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
    }
    if (!surface) return nullptr;
    ++rasterised_;
    if (disk_)
        if (auto raster = rasterOf(surface, w, h)) disk_->write(key, *raster);
    return made(toTexture(surface));
}

SDL_Texture* SdlTextureCache::keptTexture(const Raster& kept) {
    if (SDL_BYTESPERPIXEL(kept.format) != 4 || SDL_ISPIXELFORMAT_FOURCC(kept.format)) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kept.pixels.data()), kept.width,
                                                        kept.height, 32, kept.width * 4, kept.format);
    return s ? toTexture(s) : nullptr;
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
        // The name test ends the recursion when DejaVuSans itself cannot be opened.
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

// Uses the same 512 limit as text(), so a measured line matches the rendered one.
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
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        const uint64_t unused = frame_ - it->second.lastUsed;
        const uint64_t drawnSince = lastDrawnSize_[it->first.first] - it->second.lastUsed;
        bool superseded = it->second.bytes > kSmallBytes && drawnSince > 0 && unused > kSupersededFrames;
        bool largeAndIdle = it->second.bytes > kLargeBytes && unused > kLargeUnusedFrames;
        if (it->second.texture && (superseded || largeAndIdle)) {
            SDL_DestroyTexture(it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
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
