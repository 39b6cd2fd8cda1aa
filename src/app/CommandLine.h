#pragma once
// The game's command line: windowed by default, `--headless` for the same game without a window.
#include "engine/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A picture of one frame to write: `--screenshot FILE@SECONDS`.
struct ScreenshotOption {
    std::string file;
    double seconds = 0; ///< game seconds at time scale 1
};

/// Everything the command line can set.
struct Options {
    bool headless = false;
    bool help = false;
    std::string scene; ///< empty: the first menu
    uint64_t seed = 0;
    bool seedGiven = false;
    float step = 1.0f / 60.0f;
    bool stepGiven = false;
    std::optional<double> seconds;
    std::optional<uint64_t> frames;
    int windowWidth = 1280, windowHeight = 720;
    bool windowGiven = false;
    std::string dataDir; ///< empty: the user's data folder
    std::string inputFile;
    std::string traceFile;     ///< "-" for standard output
    std::string contentDir;    ///< empty: the project's (or the installed) content folder
    bool checkContent = false; ///< validate every content file and exit
    std::string deviceModel;   ///< empty: a desktop
    std::string safeArea;      ///< "X,Y,W,H" in pixels from the bottom-left; empty: the whole screen
    std::string clock;         ///< "YYYY-MM-DDTHH:MM:SS": the local time at the start; empty: the system's
    std::string adUnit;        ///< empty: the house advertisement's unit
    bool adFail = false;       ///< every advertisement load fails
    bool bot = false;          ///< an automatic player plays the pirate mode
    int players = 0;           ///< 1 or 2: the duel's choice of players, stored as if picked; 0: as stored
    bool verbose = false;      ///< timing lines at exit
    std::string recordFile;    ///< where to write what the player did, as an input script
    std::vector<ScreenshotOption> screenshots; ///< in a window or headless
};

/// Parses the arguments (without the program name). Bad arguments give a message.
Result<Options> parseCommandLine(const std::vector<std::string>& args);
/// The text `--help` prints.
std::string usageText();

/// What every message the program itself writes to standard error starts with.
inline constexpr const char* kMessagePrefix = "pirate-copters: ";
/// Writes one of the program's own messages to standard error, after kMessagePrefix.
void printError(const std::string& text);
