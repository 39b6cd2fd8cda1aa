#include "engine/internal/sdl/SdlSceneDrawer.h"

#include "engine/media/Animator.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/platform/AdService.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/Text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace {
SDL_Color toSdl(const Color& c) {
    auto u8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

// Where a point (s, t) of a picture's rectangle lands on the screen (SDL pixels, y down), or
// nothing when it lies behind the camera. s runs left to right, t bottom to top.
using Mapping = std::function<std::optional<SDL_FPoint>(float s, float t)>;

// Breakpoints along one side: the even grid that keeps a projected quad's texture close to true
// perspective, and every place where a tiled texture wraps round.
std::vector<float> breakpoints(int grid, float offset, float tiling) {
    std::vector<float> b;
    for (int i = 0; i <= grid; ++i)
        b.push_back(static_cast<float>(i) / static_cast<float>(grid));
    if (std::fabs(tiling) > 1e-6f) {
        float lo = std::min(offset, offset + tiling), hi = std::max(offset, offset + tiling);
        for (float k = std::ceil(lo); k < hi; k += 1)
            b.push_back((k - offset) / tiling);
    }
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end(), [](float x, float y) { return std::fabs(x - y) < 1e-5f; }),
            b.end());
    return b;
}

// The longest side, in pixels, of one triangle handed to SDL. SDL 2.26's software renderer
// (screenshots, and windows without a GPU) overflows inside a textured triangle much wider than
// that: it then repeats part of the picture elsewhere (a second sun on a full-screen backdrop)
// or reads past the texture and crashes (the same backdrop in a 1920x1080 frame).
constexpr float kMaxCellPixels = 256;

// A quad in perspective is cut into a grid so that its texture follows the depth; cells this
// small on the screen show no bend, so a quad that is small on the screen (a shadow, a mark on
// the water) needs fewer of them than one that fills it.
constexpr float kPerspectiveCellPixels = 48;

// Draws a picture's rectangle cell by cell: SDL cannot repeat a texture, so every repeat of a
// tiled texture is a cell of its own, the grid (up to `grid` cells a side, fewer for a quad small on
// the screen) keeps far and near parts of a quad in proportion, and a picture larger on the screen
// than kMaxCellPixels is cut finer.
void drawCells(SDL_Renderer* r, SDL_Texture* tex, SDL_Color color, const Mapping& map, Vec2 offset,
               Vec2 tiling, bool flipX, int grid) {
    {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        int seen = 0;
        for (auto [s, t] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
            if (auto p = map(s, t)) {
                x0 = any ? std::min(x0, p->x) : p->x, x1 = any ? std::max(x1, p->x) : p->x;
                y0 = any ? std::min(y0, p->y) : p->y, y1 = any ? std::max(y1, p->y) : p->y;
                any = true;
                ++seen;
            }
        float extent = std::min(std::max(x1 - x0, y1 - y0), 1e5f);
        // (A quad reaching behind the camera keeps its whole grid: only the cells in front are drawn.)
        if (seen == 4 && grid > 1)
            grid = std::clamp(static_cast<int>(std::ceil(extent / kPerspectiveCellPixels)), 1, grid);
        if (any && extent > kMaxCellPixels * static_cast<float>(grid))
            grid = std::min(64, static_cast<int>(std::ceil(extent / kMaxCellPixels)));
    }
    tiling.x = std::clamp(tiling.x, -64.0f, 64.0f);
    tiling.y = std::clamp(tiling.y, -64.0f, 64.0f);
    std::vector<float> ss = breakpoints(grid, offset.x, tiling.x), ts = breakpoints(grid, offset.y, tiling.y);
    // Each corner of the grid is mapped once (neighbouring cells share theirs): on a tiled quad
    // seen in perspective the mapping is most of the drawing's work.
    std::vector<std::optional<SDL_FPoint>> corners(ss.size() * ts.size());
    for (size_t i = 0; i < ss.size(); ++i)
        for (size_t j = 0; j < ts.size(); ++j)
            corners[i * ts.size() + j] = map(ss[i], ts[j]);
    auto at = [&](size_t i, size_t j) -> const std::optional<SDL_FPoint>& {
        return corners[i * ts.size() + j];
    };
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    size_t cells = ss.empty() || ts.empty() ? 0 : (ss.size() - 1) * (ts.size() - 1);
    v.reserve(4 * cells);
    idx.reserve(6 * cells);
    for (size_t i = 0; i + 1 < ss.size(); ++i)
        for (size_t j = 0; j + 1 < ts.size(); ++j) {
            float s0 = ss[i], s1 = ss[i + 1], t0 = ts[j], t1 = ts[j + 1];
            const auto &p00 = at(i, j), &p10 = at(i + 1, j), &p11 = at(i + 1, j + 1), &p01 = at(i, j + 1);
            if (!p00 || !p10 || !p11 || !p01) continue;
            // Texture coordinates inside the repeat this cell falls in (v up, the picture's rows down).
            float um = offset.x + 0.5f * (s0 + s1) * tiling.x, vm = offset.y + 0.5f * (t0 + t1) * tiling.y;
            float fu = std::floor(um), fv = std::floor(vm);
            auto uv = [&](float s, float t) {
                float u = std::clamp(offset.x + s * tiling.x - fu, 0.0f, 1.0f);
                float w = std::clamp(offset.y + t * tiling.y - fv, 0.0f, 1.0f);
                if (flipX) u = 1 - u;
                return SDL_FPoint{u, 1 - w};
            };
            int base = static_cast<int>(v.size());
            v.push_back({*p00, color, uv(s0, t0)});
            v.push_back({*p10, color, uv(s1, t0)});
            v.push_back({*p11, color, uv(s1, t1)});
            v.push_back({*p01, color, uv(s0, t1)});
            for (int k : {0, 1, 2, 0, 2, 3})
                idx.push_back(base + k);
        }
    if (!v.empty())
        SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
}

// The part of a flat quad that the camera sees, as the smallest rectangle of the quad's own
// coordinates (s and t from 0 to 1) that holds it; nothing when none of it is in view. The quad is
// given by three corners in the camera's frame: (0, 0), (1, 0) and (0, 1). A quad far larger
// than the screen (the sea) is then cut into cells over the part on the screen only.
std::optional<Rect> partInView(const Camera::Projection& view, float near, float far, Vec3 c00, Vec3 c10,
                               Vec3 c01) {
    struct Corner {
        float s, t;
        Vec3 c;
    };
    Vec3 dt = c01 - c00;
    std::vector<Corner> poly{{0, 0, c00}, {1, 0, c10}, {1, 1, c10 + dt}, {0, 1, c01}}, next;
    // Each side of the view keeps what is on its inner side: a level that is linear in the
    // camera's frame, and so along the quad too.
    Vec2 half = view.halfExtent();
    bool flat = view.orthographic();
    auto clip = [&](auto inside) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const Corner& a = poly[i];
            const Corner& b = poly[(i + 1) % poly.size()];
            float fa = inside(a.c), fb = inside(b.c);
            if (fa >= 0) next.push_back(a);
            if ((fa >= 0) != (fb >= 0)) {
                float k = fa / (fa - fb);
                next.push_back({a.s + k * (b.s - a.s), a.t + k * (b.t - a.t), a.c + (b.c - a.c) * k});
            }
        }
        std::swap(poly, next);
    };
    clip([&](const Vec3& c) { return c.z - near; });
    clip([&](const Vec3& c) { return far - c.z; });
    for (float side : {-1.0f, 1.0f}) {
        clip([&](const Vec3& c) { return (flat ? half.x : c.z * half.x) + side * c.x; });
        clip([&](const Vec3& c) { return (flat ? half.y : c.z * half.y) + side * c.y; });
    }
    if (poly.empty()) return std::nullopt;
    float s0 = 1, s1 = 0, t0 = 1, t1 = 0;
    for (const Corner& c : poly) {
        s0 = std::min(s0, c.s), s1 = std::max(s1, c.s);
        t0 = std::min(t0, c.t), t1 = std::max(t1, c.t);
    }
    // A hair wider against rounding, within the quad.
    constexpr float kSlack = 1e-4f;
    s0 = std::max(0.0f, s0 - kSlack), t0 = std::max(0.0f, t0 - kSlack);
    s1 = std::min(1.0f, s1 + kSlack), t1 = std::min(1.0f, t1 + kSlack);
    if (s1 <= s0 || t1 <= t0) return std::nullopt;
    return Rect{s0, t0, s1 - s0, t1 - t0};
}

// The clip of every mask above an element, in SDL pixels; nothing when no mask holds it.
std::optional<SDL_Rect> maskClip(const GameObject& g, int height) {
    std::optional<Rect> clip;
    for (const GameObject* o = &g; o; o = o->parent()) {
        auto m = o->getComponent<Mask>();
        auto rt = o->getComponent<RectTransform>();
        if (!m || !m->isActiveAndEnabled() || !rt) continue;
        Rect r = rt->screenRect();
        if (!clip) {
            clip = r;
        } else {
            float x0 = std::max(clip->xMin(), r.xMin()), y0 = std::max(clip->yMin(), r.yMin());
            float x1 = std::min(clip->xMax(), r.xMax()), y1 = std::min(clip->yMax(), r.yMax());
            clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
    }
    if (!clip) return std::nullopt;
    int x0 = static_cast<int>(std::floor(clip->xMin())), x1 = static_cast<int>(std::ceil(clip->xMax()));
    int y0 = static_cast<int>(std::floor(clip->yMin())), y1 = static_cast<int>(std::ceil(clip->yMax()));
    return SDL_Rect{x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
// How much larger than now the animations playing on an object or its ancestors will draw it:
// a growing picture is rasterised once, for its largest pose, and drawn smaller until then.
float growthAhead(const GameObject& g) {
    float growth = 1;
    for (const GameObject* o = &g; o; o = o->parent())
        if (const Animator* a = o->getComponent<Animator>(); a && a->isActiveAndEnabled())
            growth *= a->growthAhead(g);
    return std::min(growth, 1e4f);
}

// The button holding a graphic (the graphic's own object or an ancestor) while it looks pressed.
const Button* pressedButton(const GameObject& g) {
    for (const GameObject* o = &g; o; o = o->parent())
        if (const Button* b = o->getComponent<Button>(); b && b->looksPressed()) return b;
    return nullptr;
}
} // namespace

SdlSceneDrawer::SdlSceneDrawer(SDL_Renderer* renderer, Log& log, SpriteRasterCache* disk)
    : renderer_(renderer), log_(log), textures_(renderer, log, disk) {}

void SdlSceneDrawer::draw(const Scene& scene, int width, int height) {
    width_ = width;
    height_ = height;
    textures_.setScreen(width, height);
    if (height > width) { // held upright: the engine runs no game frames then
        drawTurnSideways();
        textures_.endFrame();
        return;
    }
    Camera* camera = Camera::main(scene);
    SDL_Color bg = toSdl(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_Rect all{0, 0, width, height};
    SDL_RenderFillRect(renderer_, &all);
    // Untextured shapes (plain-colour images) blend by the draw blend mode: blend from here on.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (camera) drawWorld(scene, *camera);
    for (Graphic* g : scene.screen().drawList())
        drawGraphic(*g);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (scene.ads().showing()) drawAdvertisement(scene);
    textures_.endFrame();
}

bool SdlSceneDrawer::prepare(const Scene& scene, int width, int height) {
    width_ = width;
    height_ = height;
    // Drawn on a pixel nobody sees: only what the frame asks of the pictures counts.
    SDL_Texture* aside =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
    if (!aside) return false;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, aside);
    textures_.note(true);
    draw(scene, width, height);
    // And the screen's pictures that are not up yet, at the size they would show: the loading
    // screen, the pause menu and the panels a button opens.
    for (Image* img : scene.findObjectsOfType<Image>(true))
        if (img->sprite && !img->gameObject().activeInHierarchy())
            if (RectTransform* rt = img->rectTransform()) {
                Rect sr = rt->screenRect();
                textures_.sprite(*img->sprite,
                                 std::max(sr.width, sr.height) * growthAhead(img->gameObject()));
            }
    textures_.note(false);
    SDL_SetRenderTarget(renderer_, target);
    SDL_DestroyTexture(aside);
    return textures_.makeNoted();
}

// A shown advertisement covers the whole screen, on a dark ground where its picture does not
// reach (the picture keeps its proportions), and says what it is in its top-left corner.
void SdlSceneDrawer::drawAdvertisement(const Scene& scene) {
    SDL_SetRenderDrawColor(renderer_, 10, 20, 30, 255);
    SDL_Rect all{0, 0, width_, height_};
    SDL_RenderFillRect(renderer_, &all);
    auto sprite = scene.ads().houseAdSprite();
    if (!sprite) return;
    SDL_Texture* tex = textures_.sprite(*sprite, static_cast<float>(std::max(width_, height_)));
    if (!tex) return;
    int tw = 1, th = 1;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float fit = std::min(static_cast<float>(width_) / static_cast<float>(std::max(tw, 1)),
                         static_cast<float>(height_) / static_cast<float>(std::max(th, 1)));
    float w = static_cast<float>(tw) * fit, h = static_cast<float>(th) * fit;
    SDL_FRect dst{(static_cast<float>(width_) - w) / 2, (static_cast<float>(height_) - h) / 2, w, h};
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);

    int px = std::max(12, static_cast<int>(std::lround(h * 0.045f)));
    auto label = textures_.text("DejaVuSans-Bold", "Advertisement", px);
    if (!label.texture) return;
    float pad = static_cast<float>(px) * 0.5f;
    SDL_FRect plate{dst.x + pad, dst.y + pad, static_cast<float>(label.width) + 2 * pad,
                    static_cast<float>(label.height) + pad};
    SDL_SetRenderDrawColor(renderer_, 35, 48, 58, 200);
    SDL_RenderFillRectF(renderer_, &plate);
    SDL_FRect at{plate.x + pad, plate.y + pad / 2, static_cast<float>(label.width),
                 static_cast<float>(label.height)};
    SDL_SetTextureColorMod(label.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(label.texture, 255);
    SDL_RenderCopyF(renderer_, label.texture, nullptr, &at);
}

// A screen taller than wide shows only this, over the held game: a phone turned on its side and
// the words.
void SdlSceneDrawer::drawTurnSideways() {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 14, 60, 72, 255);
    SDL_Rect all{0, 0, width_, height_};
    SDL_RenderFillRect(renderer_, &all);
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    float unit = std::min(w, h * 0.6f);
    auto outline = [&](SDL_FRect r, float thick, SDL_Color c) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_FRect sides[4] = {{r.x, r.y, r.w, thick},
                              {r.x, r.y + r.h - thick, r.w, thick},
                              {r.x, r.y + thick, thick, r.h - 2 * thick},
                              {r.x + r.w - thick, r.y + thick, thick, r.h - 2 * thick}};
        SDL_RenderFillRectsF(renderer_, sides, 4);
    };
    float thick = std::max(2.0f, unit * 0.025f);
    // The phone as it is held now, faint, and as it should be, bright.
    float pw = unit * 0.28f, ph = unit * 0.5f, cy = h * 0.38f;
    outline({w / 2 - pw / 2, cy - ph / 2, pw, ph}, thick, {255, 255, 255, 70});
    SDL_FRect wide{w / 2 - ph / 2, cy - pw / 2, ph, pw};
    outline(wide, thick, {255, 255, 255, 255});
    SDL_SetRenderDrawColor(renderer_, 63, 208, 201, 255);
    SDL_FRect glass{wide.x + thick * 2, wide.y + thick * 2, wide.w - thick * 4, wide.h - thick * 4};
    SDL_RenderFillRectF(renderer_, &glass);

    int px = std::max(12, static_cast<int>(std::lround(unit * 0.075f)));
    auto label = textures_.text("DejaVuSans-Bold", "Turn your device\nsideways", px, 1);
    if (!label.texture) return;
    float lw = std::min(static_cast<float>(label.width), w * 0.9f);
    float lh = static_cast<float>(label.height) * lw / static_cast<float>(std::max(label.width, 1));
    SDL_FRect at{(w - lw) / 2, cy + ph / 2 + unit * 0.12f, lw, lh};
    SDL_SetTextureColorMod(label.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(label.texture, 255);
    SDL_RenderCopyF(renderer_, label.texture, nullptr, &at);
}

void SdlSceneDrawer::drawWorld(const Scene& scene, const Camera& camera) {
    struct Item {
        const SpriteRenderer* sprite;
        float depth;
    };
    std::vector<Item> items;
    for (SpriteRenderer* s : scene.findObjectsOfType<SpriteRenderer>()) {
        if (!s->isActiveAndEnabled() || !s->sprite) continue;
        const GameObject& g = s->gameObject();
        if (!(camera.cullingMask & (1 << g.layer()))) continue;
        float depth = camera.worldToScreenPoint(g.position()).z;
        if (depth > camera.farClipPlane) continue;
        items.push_back({s, depth});
    }
    // What lies flat on the water is under everything that stands on it. Flat pictures are layers
    // (the water, then marks and wreckage, then the boat: by sorting order, far to near within a
    // layer); upright ones are drawn far to near.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.sprite->flat != b.sprite->flat) return a.sprite->flat;
        if (a.sprite->flat && a.sprite->sortingOrder != b.sprite->sortingOrder)
            return a.sprite->sortingOrder < b.sprite->sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sprite->sortingOrder < b.sprite->sortingOrder;
    });
    for (const Item& i : items)
        drawSprite(camera, *i.sprite);
}

void SdlSceneDrawer::drawSprite(const Camera& camera, const SpriteRenderer& sr) {
    const GameObject& g = sr.gameObject();
    const Sprite& sprite = *sr.sprite;
    Vec2 size = sr.worldSize();
    Vec3 scale = g.lossyScale();
    float w = size.x * scale.x, h = size.y * (sr.flat ? scale.z : scale.y);
    Vec2 pivot = sprite.pivot;
    float H = static_cast<float>(height_);
    SDL_Color color = toSdl(sr.color);
    float near = camera.nearClipPlane;

    if (sr.flat) {
        // A quad lying on the water: every point projected through the camera.
        Vec3 pos = g.position();
        Quat rot = g.rotation();
        auto world = [&](float s, float t) {
            return pos + rot * Vec3{(s - pivot.x) * w, 0, (t - pivot.y) * h};
        };
        // The camera stands still while the quad is drawn: its view is taken once for the many
        // points of the quad's grid.
        const Camera::Projection projection = camera.projection();
        // Size the raster for the quad's nearest corner, where it shows largest.
        float pixels = 0;
        for (auto [s, t] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}}) {
            Vec3 a = projection.toScreen(world(s, t)), b = projection.toScreen(world(1 - s, 1 - t));
            if (a.z > near && b.z > near) pixels = std::max(pixels, std::hypot(a.x - b.x, a.y - b.y));
        }
        float tiles = std::max(std::fabs(sr.tiling.x), std::fabs(sr.tiling.y));
        SDL_Texture* tex =
            textures_.sprite(sprite, std::max(pixels * growthAhead(g) / std::max(1.0f, tiles), 16.0f));
        if (!tex) return;
        auto part = partInView(projection, near, camera.farClipPlane, projection.toCamera(world(0, 0)),
                               projection.toCamera(world(1, 0)), projection.toCamera(world(0, 1)));
        if (!part) return;
        // The part in view is drawn as a quad of its own, its texture where it was on the whole.
        Mapping map = [&](float s, float t) -> std::optional<SDL_FPoint> {
            Vec3 p = projection.toScreen(world(part->x + s * part->width, part->y + t * part->height));
            if (p.z < near) return std::nullopt;
            return SDL_FPoint{p.x, H - p.y};
        };
        Vec2 offset{sr.textureOffset.x + part->x * sr.tiling.x, sr.textureOffset.y + part->y * sr.tiling.y};
        Vec2 tiling{sr.tiling.x * part->width, sr.tiling.y * part->height};
        drawCells(renderer_, tex, color, map, offset, tiling, sr.flipX, 12);
        return;
    }

    // Upright: a billboard facing the camera, its size shrinking with the distance.
    Vec3 c = camera.worldToScreenPoint(g.position());
    if (c.z < near) return;
    float ppu = camera.orthographic ? H / (2 * camera.orthographicSize)
                                    : H / (2 * std::tan(camera.fieldOfView * 0.5f * kDeg2Rad) * c.z);
    float pw = w * ppu, ph = h * ppu;
    // The object's turn about the camera's view axis (a copter tilting).
    Vec3 right = camera.gameObject().rotation().inverse() * (g.rotation() * Vec3{1, 0, 0});
    float angle = std::atan2(right.y, right.x);
    float ca = std::cos(angle), sa = std::sin(angle);
    SDL_Texture* tex = textures_.sprite(sprite, std::max(pw, ph) * growthAhead(g));
    if (!tex) return;
    Mapping map = [&](float s, float t) -> std::optional<SDL_FPoint> {
        float x = (s - pivot.x) * pw, y = (t - pivot.y) * ph;
        return SDL_FPoint{c.x + x * ca - y * sa, H - (c.y + x * sa + y * ca)};
    };
    drawCells(renderer_, tex, color, map, sr.textureOffset, sr.tiling, sr.flipX, 1);
}

void SdlSceneDrawer::drawGraphic(Graphic& graphic) {
    RectTransform* rt = graphic.rectTransform();
    if (!rt) return;
    float H = static_cast<float>(height_);
    std::optional<SDL_Rect> clip = maskClip(graphic.gameObject(), height_);
    if (clip && (clip->w <= 0 || clip->h <= 0)) return;
    SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
    Color c = graphic.color;
    // A pressed button: darker, and pushed in about its centre and a little down.
    float pressScale = 1;
    Vec2 pressCentre, pressDrop;
    if (const Button* b = pressedButton(graphic.gameObject())) {
        c = {c.r * b->pressedTint.r, c.g * b->pressedTint.g, c.b * b->pressedTint.b, c.a * b->pressedTint.a};
        if (auto* brt = b->gameObject().getComponent<RectTransform>()) {
            Rect br = brt->screenRect();
            pressScale = b->pressedScale;
            pressCentre = {br.x + br.width / 2, br.y + br.height / 2};
            pressDrop = {0, br.height * (1 - pressScale) * 0.25f};
        }
    }
    SDL_Color color = toSdl(c);
    Rect r = rt->rect();
    auto toSdlPoint = [&](float x, float y) {
        Vec2 p = rt->localToScreen({x, y});
        if (pressScale != 1)
            p = {pressCentre.x + (p.x - pressCentre.x) * pressScale,
                 pressCentre.y + (p.y - pressCentre.y) * pressScale - pressDrop.y};
        return SDL_FPoint{p.x, H - p.y};
    };

    if (auto* text = dynamic_cast<Text*>(&graphic)) {
        Canvas* canvas = rt->canvas();
        float sf = canvas ? canvas->scaleFactor() : 1;
        Vec3 scale = graphic.gameObject().lossyScale();
        float sy = std::fabs(scale.y) > 1e-6f ? std::fabs(scale.y) : 1;
        // A label too long for its box breaks between words, then shrinks, until it fits.
        float toPixels = sf * sy;
        int px = static_cast<int>(std::lround(text->fontSize * toPixels));
        auto key =
            std::make_tuple(text->font, text->text, px, static_cast<int>(std::lround(r.width * toPixels)),
                            static_cast<int>(std::lround(r.height * toPixels)));
        auto fit = fits_.find(key);
        if (fit == fits_.end() && (std::get<3>(key) <= 1 || std::get<4>(key) <= 1)) {
            fit = fits_.emplace(key, FittedText{text->text, px}).first; // no box to fit: as it is
        } else if (fit == fits_.end()) {
            if (fits_.size() > 1024) fits_.clear();
            FittedText f = fitText(
                text->text, px, static_cast<float>(std::get<3>(key)), static_cast<float>(std::get<4>(key)),
                [&](const std::string& line, int size) {
                    return textures_.lineWidth(text->font, line, size);
                },
                [&](int size) { return textures_.lineHeight(text->font, size); });
            fit = fits_.emplace(key, std::move(f)).first;
        }
        int a = static_cast<int>(text->alignment);
        auto image = textures_.text(text->font, fit->second.text, fit->second.pixelSize, a % 3);
        if (!image.texture) return;
        // The label's size in the element's own units.
        float tw = static_cast<float>(image.width) / (sf * sy),
              th = static_cast<float>(image.height) / (sf * sy);
        int col = a % 3, row = a / 3; // row 0: upper
        float x0 = col == 0 ? r.xMin() : col == 1 ? r.x + (r.width - tw) / 2 : r.xMax() - tw;
        float y0 = row == 0 ? r.yMax() - th : row == 1 ? r.y + (r.height - th) / 2 : r.yMin();
        Mapping map = [&](float s, float t) -> std::optional<SDL_FPoint> {
            return toSdlPoint(x0 + s * tw, y0 + t * th);
        };
        drawCells(renderer_, image.texture, color, map, {0, 0}, {1, 1}, false, 1);
        return;
    }

    auto* img = dynamic_cast<Image*>(&graphic);
    if (!img) return;
    SDL_Texture* tex = nullptr;
    if (img->sprite) {
        Rect sr = rt->screenRect();
        tex = textures_.sprite(*img->sprite, std::max(sr.width, sr.height) * growthAhead(img->gameObject()));
        if (!tex) return;
        if (img->preserveAspect && img->sprite->height() > 0 && r.height > 0) {
            float aspect =
                static_cast<float>(img->sprite->width()) / static_cast<float>(img->sprite->height());
            if (r.width / r.height > aspect) {
                float w = r.height * aspect;
                r = {r.x + (r.width - w) / 2, r.y, w, r.height};
            } else {
                float h = r.width / aspect;
                r = {r.x, r.y + (r.height - h) / 2, r.width, h};
            }
        }
    }
    float fill = img->fillAmount();
    if (img->type == Image::Type::Filled && fill <= 0) return;
    bool radial = img->type == Image::Type::Filled && img->fillMethod != Image::FillMethod::Horizontal &&
                  img->fillMethod != Image::FillMethod::Vertical;
    if (radial && fill < 1) {
        // A fan from the centre, sweeping `fill` of a turn (or of a half or quarter turn) from the origin.
        float sweep = img->fillMethod == Image::FillMethod::Radial90    ? 0.25f
                      : img->fillMethod == Image::FillMethod::Radial180 ? 0.5f
                                                                        : 1.0f;
        static const float kStart[4] = {-90, 0, 90, 180}; // bottom, right, top, left
        float start = kStart[std::clamp(img->fillOrigin, 0, 3)] * kDeg2Rad;
        float total = sweep * fill * 2 * std::numbers::pi_v<float> * (img->fillClockwise ? -1.0f : 1.0f);
        Vec2 ctr{r.x + r.width / 2, r.y + r.height / 2};
        if (sweep < 1)
            ctr = {r.x + r.width * 0.5f * (1 - std::cos(start)),
                   r.y + r.height * 0.5f * (1 - std::sin(start))};
        int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(total) / (4 * kDeg2Rad))));
        std::vector<SDL_Vertex> v;
        auto vert = [&](Vec2 p) {
            float u = r.width > 0 ? (p.x - r.x) / r.width : 0, w = r.height > 0 ? (p.y - r.y) / r.height : 0;
            v.push_back({toSdlPoint(p.x, p.y), color, SDL_FPoint{u, 1 - w}});
        };
        float reach = 2 * std::max(r.width, r.height);
        auto edge = [&](float f) {
            // From the centre out to the rectangle's edge.
            float a = start + total * f;
            Vec2 d{std::cos(a), std::sin(a)};
            float t = reach;
            if (std::fabs(d.x) > 1e-6f) t = std::min(t, ((d.x > 0 ? r.xMax() : r.xMin()) - ctr.x) / d.x);
            if (std::fabs(d.y) > 1e-6f) t = std::min(t, ((d.y > 0 ? r.yMax() : r.yMin()) - ctr.y) / d.y);
            return Vec2{ctr.x + d.x * t, ctr.y + d.y * t};
        };
        for (int i = 0; i < steps; ++i) {
            vert(ctr);
            vert(edge(static_cast<float>(i) / static_cast<float>(steps)));
            vert(edge(static_cast<float>(i + 1) / static_cast<float>(steps)));
        }
        SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
        return;
    }
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    if (img->type == Image::Type::Filled && img->fillMethod == Image::FillMethod::Horizontal)
        (img->fillOrigin == 1 ? s0 : s1) = img->fillOrigin == 1 ? 1 - fill : fill;
    if (img->type == Image::Type::Filled && img->fillMethod == Image::FillMethod::Vertical)
        (img->fillOrigin == 1 ? t0 : t1) = img->fillOrigin == 1 ? 1 - fill : fill;
    Mapping map = [&](float s, float t) -> std::optional<SDL_FPoint> {
        float ss = s0 + s * (s1 - s0), tt = t0 + t * (t1 - t0);
        return toSdlPoint(r.x + ss * r.width, r.y + tt * r.height);
    };
    drawCells(renderer_, tex, color, map, {s0, t0}, {s1 - s0, t1 - t0}, false, 1);
}
