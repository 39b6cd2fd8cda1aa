#pragma once
// Draws one frame of a scene on an SDL renderer: the main camera's background, the world's
// sprites lying flat on the water (projected quads), then the upright ones (billboards scaled by
// their distance), each far to near, then every screen canvas in canvas order. Sprite colours, flips,
// material texture offsets and tiling are honoured; masks clip what they hold. It only reads
// the scene. The renderer's viewport is the game's screen, `width` x `height` pixels.
#include "engine/internal/sdl/SdlTextureCache.h"

#include "engine/ui/TextLayout.h"

#include <map>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Vertex;
class Camera;
class Graphic;
class Scene;
class SpriteRenderer;

/// Draws scenes on one renderer.
class SdlSceneDrawer {
public:
    /// `disk` (optional) keeps rasterised sprites between runs.
    SdlSceneDrawer(SDL_Renderer* renderer, Log& log, SpriteRasterCache* disk = nullptr);

    /// Draws the scene over the whole viewport.
    void draw(const Scene& scene, int width, int height);
    /// Notes the pictures a frame of `scene` would rasterise (a dry draw that shows nothing), and
    /// those of its screen elements not shown yet, and starts making them on workers; false
    /// when there is nothing to make.
    bool prepare(const Scene& scene, int width, int height);
    /// True while pictures started by `prepare` are being made; false once they are taken over.
    bool preparing() { return textures_.making(); }
    /// Its pictures and labels.
    const SdlTextureCache& textures() const { return textures_; }

private:
    void drawTurnSideways();
    void drawAdvertisement(const Scene& scene);
    void drawWorld(const Scene& scene, const Camera& camera);
    void drawSprite(const Camera& camera, const SpriteRenderer& sprite);
    void drawGraphic(Graphic& graphic);

    SDL_Renderer* renderer_;
    Log& log_;
    SdlTextureCache textures_;
    int width_ = 0, height_ = 0;
    // Labels fitted to their boxes: font, text, pixel size, box width and height in pixels.
    std::map<std::tuple<std::string, std::string, int, int, int>, FittedText> fits_;
};
