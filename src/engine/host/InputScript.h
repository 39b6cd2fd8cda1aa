#pragma once
// A script of player input for a run, one event a line, `#` starting a comment:
//
//   <seconds> tap <x> <y>                 press and release at window pixel x, y (from top-left)
//   <seconds> down|move|up <x> <y> [finger]
//   <seconds> click <object path>         press and release at the centre of a screen element
//   <seconds> press|release <object path> hold or let go of a screen element (one finger each)
//   <seconds> key <name> down|up          a key by name ("space", "escape", "left shift")
//   <seconds> wheel <x> <y> <notches>     the mouse wheel turned over x, y (notches > 0: away)
//   <seconds> call <object path> <operation> [argument]
//
// A recording (`--record`) also starts with the run it was made in, lines without a time:
//
//   scene <name>                          the scene the run started in
//   seed <N>                              the seed of the random draws
//   window <W>x<H>                        the game's screen in pixels
//   step <seconds>                        game seconds per frame
//   content <fingerprint>                 the content it was made on (its files' fingerprint)
//   end <frames>                          the frame the run ended with (the last line)
//
// Times are seconds of run time (frames times the step), which go on counting while the game is
// paused, so a script can pause and resume. Fields with spaces go in double quotes (in which a
// backslash takes the next character as it is: \" and \\; \n and \r break lines). Events are
// fed in the first frame whose run time has reached them, in the order of the file.
#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/scene/EngineSystem.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameObject;

/// One line of an input script.
struct ScriptEvent {
    enum class Kind { Tap, Down, Move, Up, Click, Press, Release, Key, Call, Wheel };
    double time = 0;
    Kind kind = Kind::Tap;
    Vec2 pos; ///< window pixels from the top-left
    int finger = 0;
    std::string path; ///< object path (click, press, release, call)
    std::string key;  ///< key name
    bool down = false;
    float notches = 0; ///< wheel
    std::string op, arg;
    int line = 0;
};

/// The run a script was recorded in (each unset when the script does not say).
struct ScriptSettings {
    std::optional<std::string> scene;
    std::optional<uint64_t> seed;
    std::optional<std::pair<int, int>> window;
    std::optional<double> step;
    std::optional<std::string> content; ///< the content's fingerprint
    std::optional<uint64_t> endFrame;   ///< the frame the recorded run ended with
};

/// Parses and plays an input script.
class InputScript : public EngineSystem {
public:
    /// Parses a script; a bad line is refused with its line number. The run's settings go to
    /// `settings` when given.
    static Result<std::vector<ScriptEvent>> parse(std::string_view text, std::string_view fileName = "input",
                                                  ScriptSettings* settings = nullptr);
    /// Reads a script file; a folder, or a file larger than `kMaxBytes`, is refused.
    static Result<std::vector<ScriptEvent>> load(const std::string& file, ScriptSettings* settings = nullptr);
    static constexpr size_t kMaxBytes = 16u << 20;

    InputScript(std::vector<ScriptEvent> events, int windowWidth, int windowHeight);

    /// Finds the screen centre (pixels from the bottom-left) of a screen element; set by the
    /// screen interface. Without it, clicks and presses on objects are logged as errors.
    std::function<std::optional<Vec2>(GameObject&)> locate;

    void input(Scene& scene) override;
    bool finished() const { return next_ >= events_.size() && pendingUps_.empty(); }

private:
    Vec2 toScreen(Vec2 window) const { return {window.x, static_cast<float>(height_) - window.y}; }
    std::optional<Vec2> centreOf(Scene& scene, const ScriptEvent& e);

    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    [[maybe_unused]] int width_; // kept with the height for scripts that mirror x one day
    int height_;
    struct PendingUp {
        Vec2 pos;
        int finger;
    };
    std::vector<PendingUp> pendingUps_;                // the release half of a tap or click, next frame
    std::map<std::string, std::pair<int, Vec2>> held_; // path -> finger and place of a press
};
