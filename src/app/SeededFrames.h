#pragma once
// The automatic players' seeded game, its frames run back to back and timed together: the same
// code times the same frames in the native build and in the browser page, so that the two can be
// set side by side. The game runs headless (no window, no drawing, no sound device: the game's own
// work), after a warm-up that is not timed; a run of many frames is timed as one, so that a coarse
// clock (a browser page's, a hundred microseconds) costs nothing. The game is played several
// times on fresh stores and plays the same frames each time; the least time over the plays is what
// those frames cost, a stall of the machine in one play dropping out. A fingerprint of the scene
// after the last timed frame says that two builds played the same frames.
#include <cstdint>
#include <string>
#include <vector>

class SeededFrames {
public:
    struct Settings {
        std::string scene = "Pirate_Survival"; ///< the duel's bots play "Cannon_Copters"
        uint64_t seed = 7;
        double warmUpSeconds = 30; ///< game seconds played before the timing starts
        uint64_t frames = 36000;   ///< frames timed, back to back
        int plays = 3;             ///< the game played over, on a fresh store each time
        std::string contentDir;    ///< empty: the game's own content folder
        std::string dataDir;       ///< where the plays' stores live (emptied before and after)
    };
    struct Result {
        bool started = false;             ///< false: the game did not start (the content, the store)
        std::vector<double> milliseconds; ///< each play's timed frames together
        uint64_t fingerprint = 0;         ///< of the scene after the last timed frame of the last play
        bool samePlays = true;            ///< every play ended on the same fingerprint
        uint64_t objects = 0;             ///< objects in the scene then
        /// The least of the plays' times, per frame, in microseconds.
        double leastMicroseconds(uint64_t frames) const;
        /// One line of JSON: the scene, the frames, each play's milliseconds, the least per
        /// frame in microseconds, the fingerprint (16 hex digits), whether the plays agreed, the
        /// objects; or {"error": ...} when the game did not start.
        std::string json(const Settings& settings) const;
    };

    /// Plays and times the frames. The plays' stores are made in `dataDir` and removed after.
    static Result play(const Settings& settings);
};
