#pragma once
// The pictures one SDL renderer draws with: sprites rasterised from their SVG (once per size,
// sizes rounded up to a short ladder so an animated scale does not fill memory, and never larger
// than the screen: a picture drawn past the screen's edges shows only a part of itself) or
// decoded from their PNG, and text labels rendered with the DejaVu fonts (once per font, string and pixel
// size). A new scene's pictures can be made ahead, on workers, while the last frame still shows:
// a dry draw notes what the frame would rasterise, and the rasters are taken over once all are
// made. Text nobody drew for a while is let go, and so is a sprite's size once another size of
// it is drawn instead, or a large one nobody drew for a while. A file that cannot be read is logged once and
// then draws nothing. Given a sprite cache on disk, an SVG's raster is taken from there when an
// earlier run made it, and kept there when this one makes it. Belongs to the engine's SDL
// backend; game code never sees it.
#include "engine/internal/SpriteRasterCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;
class Log;
class Sprite;

/// Textures of sprites and text for one renderer.
class SdlTextureCache {
public:
    /// `disk` (optional) keeps rasterised SVGs between runs; it outlives this cache.
    SdlTextureCache(SDL_Renderer* renderer, Log& log, SpriteRasterCache* disk = nullptr);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    /// The sprite rasterised for drawing about `pixels` pixels on its longer side; null if it cannot be read.
    SDL_Texture* sprite(const Sprite& sprite, float pixels);

    /// A text label rendered white (tint it when drawing) and its size in pixels.
    struct TextImage {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    /// A label in a DejaVu font ("DejaVuSans", "DejaVuSans-Bold") at a pixel size; empty text draws nothing.
    /// Lines of a label with several are aligned left (0), centred (1) or right (2).
    TextImage text(const std::string& font, const std::string& text, int pixelSize, int align = 0);

    /// The width in pixels of one line of text at a pixel size (0 when no font can be opened).
    int lineWidth(const std::string& font, const std::string& line, int pixelSize);
    /// Pixels from one line of text to the next at a pixel size.
    int lineHeight(const std::string& font, int pixelSize);

    /// The screen drawn on; no sprite is rasterised larger than its longer side.
    void setScreen(int width, int height) { screenSide_ = std::max(width, height); }

    /// Ends a drawn frame: text unused for a few seconds is released, and sprite sizes no longer drawn.
    void endFrame();

    /// While noting, `sprite` makes nothing: it notes each SVG raster it does not hold and gives
    /// null (a dry draw, to learn what a frame needs).
    void note(bool on) { noting_ = on; }
    /// Starts making the noted rasters on workers (read from the disk cache, or rasterised);
    /// false when there is nothing to make or no worker to make it.
    bool makeNoted();
    /// True while rasters started by `makeNoted` are being made; once all are, it takes them
    /// over as textures (on this thread) and reads false.
    bool making();

    /// Bytes of sprite textures held now (4 a pixel).
    size_t spriteBytes() const;

    /// SVG rasters made by rasterising, and those read back from the disk cache, so far.
    int rasterised() const { return rasterised_; }
    /// Of the rasters made, those made by workers ahead of the frame that drew them.
    int madeAhead() const { return madeAhead_; }
    int readFromDisk() const { return readFromDisk_; }
    /// Every SVG made into a texture so far, in order (after the first frame: what it drew).
    const std::vector<SpriteRasterCache::Drawn>& svgsMade() const { return svgsMade_; }

    /// The rung of the size ladder a sprite is rasterised at for `pixels` (public for tests);
    /// with `screenSide`, never more than that.
    static int rasterSize(float pixels, int screenSide = 0);

private:
    TTF_Font* font(const std::string& family, int pixelSize);
    SDL_Texture* svgTexture(const std::string& file, int width, int height);
    SDL_Texture* toTexture(struct SDL_Surface* surface);
    SDL_Texture* keptTexture(const Raster& kept);

    SDL_Renderer* renderer_;
    Log& log_;
    SpriteRasterCache* disk_;
    struct CachedSprite {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
        size_t bytes = 0;
    };
    std::map<std::pair<std::string, int>, CachedSprite> sprites_; // file, ladder rung
    struct Wanted {
        std::string file;
        int rung = 0, width = 0, height = 0;
    };
    struct Made {
        Wanted wanted;
        uint64_t content = 0; // the hash of the file's bytes (0: unread)
        Raster raster;
        bool fromDisk = false;
    };
    void takeOver(Made& made);
    bool noting_ = false;
    std::vector<Wanted> noted_;
    std::vector<std::future<std::vector<Made>>> making_;
    std::map<std::string, uint64_t> lastDrawnSize_; // file: the frame any size of it was drawn
    int screenSide_ = 0;
    std::map<std::string, uint64_t> contentHashes_; // SVG file: hash of its bytes
    struct CachedText {
        TextImage image;
        uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, std::string, int, int>, CachedText> texts_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> failed_; // files and fonts already reported
    uint64_t frame_ = 0;
    int rasterised_ = 0, readFromDisk_ = 0, madeAhead_ = 0;
    std::vector<SpriteRasterCache::Drawn> svgsMade_;
};
