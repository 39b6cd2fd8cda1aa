#include "app/SeededFrames.h"

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace {
// FNV-1a over what tells one game's state from another's: each object's id, name, active flag and
// world position, in scene order, and the frame count.
struct Fingerprint {
    uint64_t h = 1469598103934665603ull;
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    void add(float v) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
    void add(const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        add(static_cast<uint64_t>(s.size()));
    }
    void add(const GameObject& g) {
        add(g.id());
        add(g.name());
        add(static_cast<uint64_t>(g.activeSelf()));
        Vec3 p = g.worldPose().position;
        add(p.x);
        add(p.y);
        add(p.z);
        for (size_t i = 0; i < g.childCount(); ++i)
            add(*g.child(i));
    }
};
} // namespace

double SeededFrames::Result::leastMicroseconds(uint64_t frames) const {
    if (milliseconds.empty() || frames == 0) return 0;
    return 1000.0 * *std::min_element(milliseconds.begin(), milliseconds.end()) / static_cast<double>(frames);
}

std::string SeededFrames::Result::json(const Settings& settings) const {
    if (!started) return "{\"error\":\"the game did not start in " + settings.scene + "\"}";
    std::string plays;
    for (double ms : milliseconds) {
        char one[32];
        std::snprintf(one, sizeof one, "%s%.3f", plays.empty() ? "" : ",", ms);
        plays += one;
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "\"frames\":%" PRIu64 ",\"least_us\":%.4f,\"fingerprint\":\"%016" PRIx64
                  "\",\"same_plays\":%s,\"objects\":%" PRIu64 "}",
                  settings.frames, leastMicroseconds(settings.frames), fingerprint,
                  samePlays ? "true" : "false", objects);
    return "{\"scene\":\"" + settings.scene + "\",\"ms\":[" + plays + "]," + line;
}

SeededFrames::Result SeededFrames::play(const Settings& settings) {
    using Clock = std::chrono::steady_clock;
    namespace fs = std::filesystem;
    Result out;
    std::error_code ec;
    for (int i = 0; i < std::max(1, settings.plays); ++i) {
        fs::path data = fs::path(settings.dataDir) / ("play-" + std::to_string(i));
        fs::remove_all(data, ec);
        Options o;
        o.headless = true;
        o.scene = settings.scene;
        o.bot = true;
        o.seed = settings.seed;
        o.seedGiven = true;
        o.dataDir = data.string();
        o.contentDir = settings.contentDir;
        o.clock = "2024-06-01T12:00:00"; // the results' stamps alike in every play
        {
            Game game(o);
            if (!game.init()) {
                out.started = false;
                fs::remove_all(data, ec);
                return out;
            }
            Engine& e = game.engine();
            e.log().toStderr = false;
            e.runSeconds(settings.warmUpSeconds);
            auto t0 = Clock::now();
            for (uint64_t f = 0; f < settings.frames; ++f)
                e.frame();
            auto t1 = Clock::now();
            out.milliseconds.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            Fingerprint print;
            for (auto& root : e.scene().roots())
                print.add(*root);
            print.add(e.time().frameCount());
            if (i > 0 && print.h != out.fingerprint) out.samePlays = false;
            out.fingerprint = print.h;
            out.objects = e.scene().objectCount();
            (void)e.shutdown();
        }
        fs::remove_all(data, ec);
    }
    out.started = true;
    return out;
}
