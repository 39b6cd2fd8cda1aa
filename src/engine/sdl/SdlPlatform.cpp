#include "engine/sdl/SdlPlatform.h"

#include "engine/host/Engine.h"
#include "engine/internal/SpriteRasterCache.h"
#include "engine/internal/sdl/FingerIds.h"
#include "engine/internal/sdl/SdlAudioBackend.h"
#include "engine/internal/sdl/SdlGamepads.h"
#include "engine/internal/sdl/SdlSceneDrawer.h"
#include "engine/media/AudioSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/Camera.h"
#include "engine/ui/ScreenInterface.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace {
constexpr const char* kAppName = "pirate-copters";
} // namespace

struct SdlPlatform::State {
    Engine& engine;
    SdlPlatformSettings settings;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;               // the window's
    std::unique_ptr<SpriteRasterCache> spriteCache; // shared by both drawers; outlives them
    std::unique_ptr<SdlSceneDrawer> drawer;
    // The screenshots' software renderer and the surface it draws on.
    SDL_Surface* shotSurface = nullptr;
    SDL_Renderer* shotRenderer = nullptr;
    std::unique_ptr<SdlSceneDrawer> shotDrawer;
    std::unique_ptr<SdlGamepads> pads;
    SDL_Rect view{0, 0, 0, 0}; // the game's screen inside the window, in output pixels
    bool quit = false;
    bool away = false;        ///< the window lost the focus, was minimised or hidden, and is not back yet
    bool focusedOnce = false; ///< the window has had the focus at least once
    bool ttf = false;
    FingerIds fingers; // SDL's touches and the held mouse, as the game's finger ids
    double drawSeconds = 0;
    uint64_t drawn = 0;
    // Gaps between shown frames, for --verbose: the first second (the window opening) aside.
    double firstShown = -1, lastShown = -1, longestGap = 0;
    int gapsOver100ms = 0;
    // A new scene's pictures are made on workers while the last frame (the loading screen) stays.
    int loadsSeen = 0;
    bool preparing = false;
    double preparingSince = 0;
    bool framed = false; // the last frame is in `frame`, to be shown again

    explicit State(Engine& e, SdlPlatformSettings s) : engine(e), settings(std::move(s)) {}
    ~State();
    void layout();
    void fitToDisplay();
    void toggleFullScreen();
    bool fullScreen = false;
    bool fittedWithBorders = false; // fitted again once the window manager had framed it
    SDL_Rect windowed{};            // where the window was before full screen
    Vec2 toScreen(float outX, float outY) const;
    Vec2 fromWindow(int x, int y) const;
    bool onScreen(Vec2 p) const;
    Vec2 clampToScreen(Vec2 p) const;
    SDL_Texture* frame = nullptr; // the frame drawn aside, shown again while pictures are made
    bool ensureFrameTexture();
    void handle(const SDL_Event& e);
    void screenshot(const std::string& file);
};

// Tears down in reverse order of dependence: a drawer before the renderer it was built on, a
// renderer before its surface or window, and the side texture before the renderer that owns it.
// The libraries close last. This also runs when create() fails half way, hence the null checks.
SdlPlatform::State::~State() {
    shotDrawer.reset();
    if (shotRenderer) SDL_DestroyRenderer(shotRenderer);
    if (shotSurface) SDL_FreeSurface(shotSurface);
    drawer.reset();
    pads.reset();
    if (frame) SDL_DestroyTexture(frame);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (ttf) TTF_Quit();
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The game's screen is the window's whole output, whatever its shape: the scenes' cameras and
// canvases fit themselves to it, so nothing is stretched into bars beside the picture.
void SdlPlatform::State::layout() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (w <= 0 || h <= 0) return;
    view = {0, 0, w, h};
    engine.screen().setWindowSize(w, h);
}

// The window, with its frame, fits inside the display's usable area (clear of panels and
// docks): a window asked for larger than that is made smaller, keeping its shape, and centred.
// The frame's size is known only once the window manager has framed the window, so this runs
// when the window opens and once more after its first frame is shown.
void SdlPlatform::State::fitToDisplay() {
    if (!window || fullScreen) return;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &usable) != 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    int maxW = usable.w - left - right, maxH = usable.h - top - bottom;
    if (w <= 0 || h <= 0 || maxW <= 0 || maxH <= 0 || (w <= maxW && h <= maxH)) return;
    double k = std::min(static_cast<double>(maxW) / w, static_cast<double>(maxH) / h);
    int nw = std::max(1, static_cast<int>(w * k)), nh = std::max(1, static_cast<int>(h * k));
    SDL_SetWindowSize(window, nw, nh);
    SDL_SetWindowPosition(window, usable.x + left + (maxW - nw) / 2, usable.y + top + (maxH - nh) / 2);
    layout();
}

// F11, both ways. Without a window manager the desktop full-screen request may leave the window
// as it was, so the window is also placed over the whole display by hand, and on the way back
// given its old place and size again.
void SdlPlatform::State::toggleFullScreen() {
    if (!fullScreen) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_Rect display;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) == 0) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w != display.w || h != display.h) {
                SDL_SetWindowPosition(window, display.x, display.y);
                SDL_SetWindowSize(window, display.w, display.h);
            }
        }
        fullScreen = true;
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, windowed.w, windowed.h);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
        fullScreen = false;
    }
    layout();
}

Vec2 SdlPlatform::State::toScreen(float outX, float outY) const {
    return {outX - static_cast<float>(view.x),
            static_cast<float>(view.h) - (outY - static_cast<float>(view.y))};
}

// Window points to the game's screen pixels (high-DPI output may have more pixels than points).
Vec2 SdlPlatform::State::fromWindow(int x, int y) const {
    // With a window of 1280 by 720 points and an output of 2560 by 1440 pixels, both factors are
    // 2, so the point (100, 50) is output pixel (200, 100) before toScreen() takes the view's
    // offset away.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1;
    float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1;
    return toScreen(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
}

bool SdlPlatform::State::ensureFrameTexture() {
    int w = 0, h = 0;
    if (frame && SDL_QueryTexture(frame, nullptr, nullptr, &w, &h) == 0 && w == view.w && h == view.h)
        return true;
    if (frame) SDL_DestroyTexture(frame);
    frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, view.w, view.h);
    return frame != nullptr;
}

// Inside the game's screen (the window's output, in case a point lies outside it).
bool SdlPlatform::State::onScreen(Vec2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(view.w) && p.y < static_cast<float>(view.h);
}

// A held finger dragged out of the window stays on the screen's edge, so that its release still lands.
Vec2 SdlPlatform::State::clampToScreen(Vec2 p) const {
    float right = static_cast<float>(std::max(0, view.w - 1)),
          top = static_cast<float>(std::max(0, view.h - 1));
    return {std::clamp(p.x, 0.0f, right), std::clamp(p.y, 0.0f, top)};
}

namespace {
// Key names as the game reads them: "left shift", "escape", "space", "a".
std::string keyName(SDL_Keycode k) {
    std::string n = SDL_GetKeyName(k);
    for (char& c : n)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}
} // namespace

void SdlPlatform::State::handle(const SDL_Event& e) {
    Input& in = engine.input();
    if (pads && pads->handle(e, in)) return;
    switch (e.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) layout();
        // A game that goes to the background pauses, as a phone game does: a window that loses
        // the focus, is minimised or hidden (a browser page in another tab, a locked phone)
        // presses "pause" once (whatever control the scene binds to it; in menus, nothing), however
        // many of these come together. Coming back resumes nothing by itself. A window that is
        // still opening (no frame shown yet, never focused) is not away: some window systems
        // (Xvfb) show it, hide it and show it again, and a game started straight into a mode
        // would begin paused.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusedOnce = true;
        if ((focusedOnce || drawn > 0) &&
            (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
             e.window.event == SDL_WINDOWEVENT_HIDDEN)) {
            if (!away) {
                in.action("pause", true);
                in.action("pause", false);
            }
            away = true;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                   e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
            away = false;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        if (e.key.repeat) break;
        if (down && e.key.keysym.sym == SDLK_F11) {
            toggleFullScreen();
            break;
        }
        if (down && e.key.keysym.sym == SDLK_F5) {
            engine.log().info("reloading the scene \"" + engine.scene().name() + "\" from its files");
            engine.reloadScene();
            break;
        }
        std::string name = keyName(e.key.keysym.sym);
        if (!name.empty()) in.key(name, down);
        if (down) in.setTouchInUse(false);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            Vec2 p = fromWindow(e.button.x, e.button.y);
            if (!fingers.of(FingerIds::kMouse) && onScreen(p))
                in.pointerDown(p, fingers.press(FingerIds::kMouse));
            in.setTouchInUse(false);
        } else if (auto id = fingers.lift(FingerIds::kMouse)) {
            in.pointerUp(clampToScreen(fromWindow(e.button.x, e.button.y)), *id);
        }
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        in.wheel(Vec2{e.wheel.preciseX, e.wheel.preciseY} * flip);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // A hovering mouse moves the primary pointer, unless a finger holds that; outside the window
        // it is not the game's.
        Vec2 p = fromWindow(e.motion.x, e.motion.y);
        auto held = fingers.of(FingerIds::kMouse);
        if (held)
            in.pointerMove(clampToScreen(p), *held);
        else if (!fingers.taken(0) && onScreen(p))
            in.pointerMove(p, 0);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ow = 1, oh = 1;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        Vec2 p = toScreen(e.tfinger.x * static_cast<float>(ow), e.tfinger.y * static_cast<float>(oh));
        int64_t key = e.tfinger.fingerId;
        if (key == FingerIds::kMouse) break;
        if (e.type == SDL_FINGERDOWN) {
            if (!fingers.of(key) && onScreen(p)) in.pointerDown(p, fingers.press(key));
            in.setTouchInUse(true);
        } else if (e.type == SDL_FINGERMOTION) {
            if (auto id = fingers.of(key)) in.pointerMove(clampToScreen(p), *id);
        } else if (auto id = fingers.lift(key)) {
            in.pointerUp(clampToScreen(p), *id);
        }
        break;
    }
    default:
        break;
    }
}

void SdlPlatform::State::screenshot(const std::string& file) {
    const ScreenInterface& screen = engine.screen();
    int w = screen.width(), h = screen.height();
    if (!shotSurface || shotSurface->w != w || shotSurface->h != h) {
        shotDrawer.reset();
        if (shotRenderer) SDL_DestroyRenderer(shotRenderer);
        if (shotSurface) SDL_FreeSurface(shotSurface);
        shotRenderer = nullptr;
        shotSurface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (shotSurface) shotRenderer = SDL_CreateSoftwareRenderer(shotSurface);
        if (!shotRenderer) {
            engine.log().error("the screenshot " + file + " cannot be drawn: " + SDL_GetError());
            return;
        }
        shotDrawer = std::make_unique<SdlSceneDrawer>(shotRenderer, engine.log(), spriteCache.get());
    }
    shotDrawer->draw(engine.scene(), w, h);
    SDL_RenderPresent(shotRenderer);
    if (IMG_SavePNG(shotSurface, file.c_str()) != 0)
        engine.log().error("the screenshot " + file + " cannot be written (" + IMG_GetError() +
                           "); check that its folder exists and can be written");
    else
        engine.log().info("screenshot written: " + file);
}

SdlPlatform::SdlPlatform(std::unique_ptr<State> state) : s_(std::move(state)) {}

SdlPlatform::~SdlPlatform() {
    if (s_ && s_->drawn > 0 && s_->settings.verbose)
        s_->engine.log().info("drew " + std::to_string(s_->drawn) + " frames in the window, " +
                              std::to_string(meanDrawMilliseconds()) + " ms each on average; " +
                              std::to_string(spritesRasterised()) + " pictures rasterised, " +
                              std::to_string(spritesFromCache()) + " read from the sprite cache (" +
                              std::to_string(s_->drawer->textures().madeAhead()) +
                              " of them made ahead, on workers); " +
                              "the longest gap between two frames after the first second " +
                              std::to_string(std::lround(1000 * s_->longestGap)) + " ms, " +
                              std::to_string(s_->gapsOver100ms) + " gaps over 100 ms");
    if (s_ && !s_->settings.screenshots.empty())
        for (auto& shot : s_->settings.screenshots)
            s_->engine.log().warning("the screenshot " + shot.file + " at " + std::to_string(shot.seconds) +
                                     " s was not written: the run ended first (run for longer)");
}

Result<std::unique_ptr<SdlPlatform>> SdlPlatform::create(Engine& engine, SdlPlatformSettings settings) {
    using R = Result<std::unique_ptr<SdlPlatform>>;
    // Offscreen runs name the dummy driver: SDL would otherwise try a real display first.
    if (!settings.window) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // A touch arrives once, as a finger; SDL would also send it as a mouse click (and the mouse as a touch).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // The window's class and the application's name, as desktops and window managers see them.
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kAppName);
    SDL_SetHint(SDL_HINT_APP_NAME, kAppName);
    std::unique_ptr<SpriteRasterCache> spriteCache;
    if (!settings.spriteCache.empty()) {
        // A new SDL_image may rasterise the same file differently: its version is part of an entry.
        const SDL_version* v = IMG_Linked_Version();
        uint32_t rasteriser = uint32_t{v->major} << 16 | uint32_t{v->minor} << 8 | v->patch;
        spriteCache = std::make_unique<SpriteRasterCache>(settings.spriteCache, rasteriser, engine.log());
        // The first frame's pictures are read while the window opens.
        if (settings.window && !settings.firstScene.empty())
            spriteCache->readAhead(settings.firstScene, engine.content().root());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return R::failure(std::string("no window can be opened (") + SDL_GetError() +
                          "); run with --headless, or under xvfb-run without a display");
    if (settings.window) {
        // Without a display SDL falls back to drivers that show nothing: a window nobody sees
        // would run for ever at full speed.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy") {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return R::failure("no window can be opened (there is no display, only SDL's \"" + driver +
                              "\" video driver); run with --headless, or under xvfb-run without a display");
        }
    }
    auto st = std::make_unique<State>(engine, std::move(settings));
    State& s = *st;
    int formats = IMG_INIT_PNG;
    if ((IMG_Init(formats) & formats) != formats)
        engine.log().error(std::string("PNG sprites cannot be read: ") + IMG_GetError());
    s.ttf = TTF_Init() == 0;
    if (!s.ttf) engine.log().error(std::string("text cannot be drawn: ") + TTF_GetError());
    s.spriteCache = std::move(spriteCache);
    std::sort(s.settings.screenshots.begin(), s.settings.screenshots.end(),
              [](const auto& a, const auto& b) { return a.seconds < b.seconds; });

    if (s.settings.window) {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
        // A page draws only through WebGL. A window made without it is made again by the renderer,
        // and that hides and shows the page's canvas after the page already had the focus: the
        // game would take it for the player looking away and a game opened straight into a mode
        // would begin paused.
        flags |= SDL_WINDOW_OPENGL;
#endif
        s.window = SDL_CreateWindow(s.settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    s.settings.width, s.settings.height, flags);
        if (!s.window)
            return R::failure(std::string("no window can be opened (") + SDL_GetError() +
                              "); run with --headless, or under xvfb-run without a display");
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!s.renderer) {
            engine.log().warning(std::string("no accelerated renderer (") + SDL_GetError() +
                                 "); drawing in software");
            s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!s.renderer) return R::failure(std::string("the window cannot be drawn in: ") + SDL_GetError());
        s.drawer = std::make_unique<SdlSceneDrawer>(s.renderer, engine.log(), s.spriteCache.get());
        s.fitToDisplay();
        s.layout();
        // The pads are looked for once the first frame is shown (present).
        engine.audio().setBackend(std::make_unique<SdlAudioBackend>(engine.log()));
        Device& device = engine.device();
        device.vibrator = [st = &s] {
            if (st->pads) st->pads->rumble();
        };
        device.urlOpener = [](const std::string& address) -> Status {
            if (SDL_OpenURL(address.c_str()) != 0) return Status::failure(SDL_GetError());
            return {};
        };
    }
    return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(st)));
}

void SdlPlatform::input(Scene&) {
    if (!s_->window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        s_->handle(e);
}

void SdlPlatform::draw(Scene& scene) {
    auto& shots = s_->settings.screenshots;
    // The frame whose game time (at time scale 1) reaches the moment asked for.
    double now = s_->engine.time().unscaledTime() + 0.5 * s_->engine.time().step();
    // Half a step is added above so that rounding in the summed time cannot delay a screenshot by
    // a frame. With a step of 0.02 and a screenshot at 1.0, the frame at 0.98 gives 0.99 and
    // waits, while one at 0.99999 gives about 1.01 and is taken. Several due in one frame are all
    // tried.
    while (!shots.empty() && shots.front().seconds <= now) {
        s_->screenshot(shots.front().file);
        shots.erase(shots.begin());
    }
    (void)scene;
}

void SdlPlatform::present() {
    if (!s_->renderer) return;
    double t0 = seconds();
    State& st = *s_;
    // A size change the window system did not announce (or not yet) still reaches the game.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(st.renderer, &ow, &oh);
    if (ow != st.view.w || oh != st.view.h) st.layout();
    SDL_RenderSetViewport(st.renderer, nullptr);
    const Camera* camera = Camera::main(st.engine.scene());
    Color bg = camera ? camera->backgroundColor : Color::black();
    auto u8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    SDL_SetRenderDrawColor(st.renderer, u8(bg.r), u8(bg.g), u8(bg.b), 255);
    SDL_RenderClear(st.renderer);
    // After a scene switch the new scene's pictures are made on workers first, and until they
    // are the last frame is shown again (a second at most). The first scene's first frame needs
    // none of it (its pictures are read while the window opens); its elements not shown yet are
    // made on workers while it runs.
    int loads = st.engine.scenes().loadCount();
    if (st.drawn == 1) // the first scene's elements not shown yet, while it runs
        st.drawer->prepare(st.engine.scene(), st.view.w, st.view.h);
    if (loads != st.loadsSeen && st.drawn > 0 && st.framed)
        if (st.drawer->prepare(st.engine.scene(), st.view.w, st.view.h)) {
            st.preparing = true;
            st.preparingSince = t0;
        }
    st.loadsSeen = loads;
    bool making = st.drawer->preparing(); // takes over what is made, even past the second
    if (st.preparing) st.preparing = making && t0 - st.preparingSince < 1.0;
        // The frame is drawn aside, then shown over the whole window. In a browser page no picture
        // is made on a worker, so no frame is ever shown again: the frame is drawn straight onto the
        // canvas. (Each switch to a texture as the target has SDL ask WebGL whether the target is
        // complete, a question that waits for the GPU to finish what it was given: under a phone's
        // CPU it took half the page's time.)
#ifdef __EMSCRIPTEN__
    st.framed = false;
#else
    st.framed = st.ensureFrameTexture();
#endif
    if (st.framed) {
        if (!st.preparing) {
            SDL_SetRenderTarget(st.renderer, st.frame);
            SDL_RenderSetViewport(st.renderer, nullptr);
            st.drawer->draw(st.engine.scene(), st.view.w, st.view.h);
            SDL_SetRenderTarget(st.renderer, nullptr);
        }
        SDL_RenderSetViewport(st.renderer, nullptr);
        SDL_RenderSetClipRect(st.renderer, nullptr);
        SDL_RenderCopy(st.renderer, st.frame, nullptr, &st.view);
    } else {
        st.preparing = false;
        SDL_RenderSetViewport(st.renderer, &st.view);
        st.drawer->draw(st.engine.scene(), st.view.w, st.view.h);
    }
    double t1 = seconds();
    SDL_RenderPresent(st.renderer);
    if (st.drawn == 0 && !st.fittedWithBorders) {
        // Framed by now (if there is a window manager): fit once more, frame and all.
        SDL_PumpEvents();
        st.fittedWithBorders = true;
        st.fitToDisplay();
    }
    if (!st.pads) {
        // The first frame is shown. Looking for pads takes a while and nobody presses one before;
        // the next start of this scene reads ahead the pictures this frame drew.
        st.pads = std::make_unique<SdlGamepads>();
        if (st.spriteCache && !st.settings.firstScene.empty())
            st.spriteCache->noteFirstFrame(st.settings.firstScene, st.drawer->textures().svgsMade());
    }
    st.drawSeconds += t1 - t0;
    ++st.drawn;
    double shown = seconds();
    if (st.firstShown < 0) st.firstShown = shown;
    if (st.lastShown >= 0 && shown - st.firstShown > 1) {
        st.longestGap = std::max(st.longestGap, shown - st.lastShown);
        if (shown - st.lastShown > 0.1) ++st.gapsOver100ms;
    }
    st.lastShown = shown;
}

std::filesystem::path SdlPlatform::defaultSpriteCache() {
    return SpriteRasterCache::defaultDirectory();
}

int SdlPlatform::spritesRasterised() const {
    return (s_->drawer ? s_->drawer->textures().rasterised() : 0) +
           (s_->shotDrawer ? s_->shotDrawer->textures().rasterised() : 0);
}

int SdlPlatform::spritesFromCache() const {
    return (s_->drawer ? s_->drawer->textures().readFromDisk() : 0) +
           (s_->shotDrawer ? s_->shotDrawer->textures().readFromDisk() : 0);
}

double SdlPlatform::meanDrawMilliseconds() const {
    return s_->drawn ? 1000.0 * s_->drawSeconds / static_cast<double>(s_->drawn) : 0;
}

bool SdlPlatform::preparingScene() const {
    return s_->preparing;
}

bool SdlPlatform::quitRequested() const {
    return s_->quit;
}

size_t SdlPlatform::pendingScreenshots() const {
    return s_->settings.screenshots.size();
}

double SdlPlatform::lastScreenshotSeconds() const {
    // The back is the latest moment still pending; 0 means that none is left.
    return s_->settings.screenshots.empty() ? 0 : s_->settings.screenshots.back().seconds;
}

double SdlPlatform::seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::idle() {
    SDL_Delay(1);
}

Result<int> SdlPlatform::pictureDifference(const std::string& fileA, const std::string& fileB) {
    auto load = [](const std::string& f) -> SDL_Surface* {
        SDL_Surface* raw = IMG_Load(f.c_str());
        if (!raw) return nullptr;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        return s;
    };
    SDL_Surface* a = load(fileA);
    SDL_Surface* b = load(fileB);
    Result<int> out = Result<int>::failure("");
    if (!a || !b) {
        out = Result<int>::failure((a ? fileB : fileA) + " cannot be read as a picture: " + IMG_GetError());
    } else if (a->w != b->w || a->h != b->h) {
        out = Result<int>::failure(fileA + " is " + std::to_string(a->w) + "x" + std::to_string(a->h) +
                                   " but " + fileB + " is " + std::to_string(b->w) + "x" +
                                   std::to_string(b->h));
    } else {
        int most = 0;
        for (int y = 0; y < a->h; ++y) {
            auto* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
            auto* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
            for (int x = 0; x < a->w * 4; ++x)
                most = std::max(most, std::abs(int(ra[x]) - int(rb[x])));
        }
        out = most;
    }
    if (a) SDL_FreeSurface(a);
    if (b) SDL_FreeSurface(b);
    return out;
}
