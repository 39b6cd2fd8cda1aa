#pragma once
// Puts a run together from the command line: the engine, the scenes, the input script, the
// trace, the preference store, and the frame loop until the run is over.
#include "app/CommandLine.h"
#include "engine/host/Engine.h"

#include <atomic>
#include <memory>
#include <optional>

/// One run of the game.
class Game {
public:
    explicit Game(Options options);
    /// Sets everything up; a failure says what was wrong (exit status 2).
    Status init();
    /// Runs the frames the options ask for; returns the exit status: 1 when changes to the
    /// preferences were lost or the trace could not be written, else 0.
    /// `started` is set once the first frame is shown (headless: once the frames run).
    int run(const std::atomic<bool>* stop = nullptr, std::atomic<bool>* started = nullptr);
    Engine& engine() { return *engine_; }
    /// The window (or the offscreen screenshots), or null for a headless run without pictures.
    class SdlPlatform* platform() {
        return platform_;
    }
    /// The automatic player of `--bot`, or null.
    class PirateBot* bot() {
        return bot_;
    }
    /// The duel's automatic players of `--bot` when the run starts in the duel, or null.
    class DuelBot* duelBot() {
        return duelBot_;
    }

    /// Checks every content file; prints the first error. Returns the exit status (0 or 1).
    int checkContent();
    /// Registers every component class scene files may name.
    static void registerTypes(Registry& registry);
    /// Registers the scenes built into the game.
    static void registerScenes(SceneManager& scenes);
    /// The scene a run starts in when none is named.
    static std::string firstScene(const SceneManager& scenes);

private:
    /// Real time owed to the fixed step between drawn frames.
    struct WindowClock {
        double owed = 0, last = 0;
        uint64_t done = 0;      ///< game frames run
        int steps = 0;          ///< game frames run for the last drawn frame
        double stepSeconds = 0; ///< the real time they took (the game's own work, without drawing)
    };
    int runWindowed(const std::atomic<bool>* stop, std::optional<uint64_t> frames);
    int finish();
    /// Runs the game frames real time calls for, then draws one; false once the run is over.
    bool windowFrame(WindowClock& clock, const std::atomic<bool>* stop, std::optional<uint64_t> frames);
    /// In a browser page: the page's animation frames drive windowFrame (BrowserLoop.cpp).
    int runInBrowser();

    /// Real milliseconds since the game was made (the start-up lines of --verbose).
    double millisecondsSinceStart() const;

    Options options_;
    double startedAt_ = 0;                  ///< real seconds when the game was made
    double windowAt_ = 0, sceneAt_ = 0;     ///< milliseconds from then to the window and the first scene
    bool shown_ = false;                    ///< the first frame has been presented
    std::atomic<bool>* started_ = nullptr;  ///< told when it has
    class SdlPlatform* platform_ = nullptr; ///< the window (or offscreen screenshots); owned by the engine
    std::unique_ptr<Engine> engine_;
    class PirateBot* bot_ = nullptr;          ///< owned by the engine
    class DuelBot* duelBot_ = nullptr;        ///< owned by the engine
    class InputRecorder* recorder_ = nullptr; ///< `--record`'s; owned by the engine
};
