// The automatic players' seeded game in the native build, its frames timed together as the
// browser page times the same frames (bench/web_bench.js runs both and sets them side by side):
//   seeded_frames_bench [--scene Pirate_Survival] [--seed 7] [--warm-up 30] [--frames 36000] [--plays 3]
// prints one line of JSON: each play's milliseconds, the least per frame in microseconds, the
// scene's fingerprint after the last frame (the page's must be the same) and the objects then.
#include "app/SeededFrames.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    SeededFrames::Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "seeded_frames_bench: %s wants a value\n", flag.c_str());
            return 2;
        }
        std::string value = argv[++i];
        if (flag == "--scene") {
            s.scene = value;
        } else if (flag == "--seed") {
            s.seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (flag == "--warm-up") {
            s.warmUpSeconds = std::strtod(value.c_str(), nullptr);
        } else if (flag == "--frames") {
            s.frames = std::strtoull(value.c_str(), nullptr, 10);
        } else if (flag == "--plays") {
            s.plays = std::atoi(value.c_str());
        } else {
            std::fprintf(stderr, "seeded_frames_bench: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    s.dataDir = (std::filesystem::temp_directory_path() / ("seeded_frames_bench-" + std::to_string(getpid())))
                    .string();
    SeededFrames::Result r = SeededFrames::play(s);
    std::filesystem::remove_all(s.dataDir);
    std::printf("%s\n", r.json(s).c_str());
    return r.started ? 0 : 1;
}
