#pragma once
// The engine's SDL backend, as one frame system the app adds to an engine. In a window it opens
// a resizable, high-DPI window with the accelerated renderer (vsync), fitted to the display's usable
// area, whose whole inside is the game's screen, feeds the mouse, touch, keyboard and pads to the
// engine's input, plays sound through SDL2_mixer and hooks the device's vibration (pad rumble) and
// address opening. F11 toggles full screen and back, F5 reloads the running scene from its files. Offscreen
// (headless with screenshots) it opens nothing but a software renderer on SDL's dummy video driver.
// Screenshots are always drawn with the software renderer, so a frame's picture is the same on
// every machine. Given a sprite cache folder, pictures rasterised by one run are kept there for
// the next. Game code never sees this type: only the app adds it.
#include "engine/core/Result.h"
#include "engine/scene/EngineSystem.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Engine;

/// What the backend opens.
struct SdlPlatformSettings {
    bool window = true;             ///< false: offscreen, for headless screenshots only
    int width = 1280, height = 720; ///< the window's size (offscreen: the screen's)
    std::string title = "Pirate Copters";
    bool verbose = false; ///< say at exit how long drawing took
    /// Where rasterised sprites are kept between runs; empty: nowhere (each run rasterises).
    std::filesystem::path spriteCache;
    /// The scene the run starts in: the window reads ahead the pictures its first frame drew last time.
    std::string firstScene;
    struct Screenshot {
        std::string file;
        double seconds = 0; ///< game seconds at time scale 1 (frames of the step)
    };
    std::vector<Screenshot> screenshots;
};

/// The SDL window, renderer, sound and input devices of a run.
class SdlPlatform : public EngineSystem {
public:
    /// Opens the window (or the offscreen renderer); a failure says what to do instead.
    static Result<std::unique_ptr<SdlPlatform>> create(Engine& engine, SdlPlatformSettings settings);
    ~SdlPlatform() override;

    void input(Scene& scene) override; ///< reads the window's events
    void draw(Scene& scene) override;  ///< writes the screenshots due this frame

    /// Draws the running scene in the window and shows it (waits for the display's refresh).
    void present();
    /// A new scene's pictures are being made while the window still shows the last frame: the
    /// game's clock waits for them (a second at most), as it waits for a scene being read.
    bool preparingScene() const;
    /// The player closed the window.
    bool quitRequested() const;
    /// Screenshots not written yet.
    size_t pendingScreenshots() const;
    /// The game seconds of the last screenshot asked for.
    double lastScreenshotSeconds() const;
    /// Real seconds from a steady clock.
    static double seconds();
    /// Lets a little real time pass (when the display does not pace the frames).
    static void idle();
    /// The largest difference of any colour channel (0 to 255) between two pictures of the same
    /// size; a failure when one cannot be read or their sizes differ.
    static Result<int> pictureDifference(const std::string& fileA, const std::string& fileB);
    /// Real milliseconds a presented frame took to draw, on average.
    double meanDrawMilliseconds() const;
    /// The folder a player's runs keep rasterised sprites in ($XDG_CACHE_HOME/pirate-copters,
    /// else ~/.cache/pirate-copters); empty when neither can be told.
    static std::filesystem::path defaultSpriteCache();
    /// Pictures rasterised so far, and those read back from the sprite cache instead.
    int spritesRasterised() const;
    int spritesFromCache() const;

    struct State;

private:
    explicit SdlPlatform(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};
