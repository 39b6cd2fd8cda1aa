#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
// Succeeds only when the whole text is one number: "12" passes, while "12x", " 12", "+12" and ""
// fail. std::from_chars ignores the locale, so the decimal sign is a point everywhere. For "12x"
// it has already stored 12 in out when this returns false, so callers must not use out after a
// failure.
template <class T> bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

// Game seconds a run may ask for (about 30 years): with the shortest step the frame count still
// fits the counters, and a run asked to stop does stop.
constexpr double kMostSeconds = 1e9;
// The shortest step: below it a float step reads as 0 or the game barely moves.
constexpr double kShortestStep = 1e-4;

// from_chars also accepts "nan" and "inf". NaN fails out >= 0 and infinity fails the upper limit,
// so neither gets through.
bool gameSeconds(const std::string& s, double& out) {
    return parseNumber(s, out) && out >= 0 && out <= kMostSeconds;
}
} // namespace

// The limits quoted here are typed by hand, and again in the error messages below, so changing
// kShortestStep or kMostSeconds means changing those texts too.
std::string usageText() {
    return R"(Usage: pirate-copters [options]

Runs the game in a window, or without one (--headless) for tests, bots and benchmarks.

  --headless             run without a window (same game, same rules)
  --scene NAME           start in this scene (default: the main menu)
  --seed N               seed for the random draws (default 0)
  --step SECONDS         game seconds per frame, 0.0001 to 1 (default 1/60)
  --seconds S            stop after S seconds of game frames (at most 1e9)
  --frames N             stop after N frames
  --window WxH           window size in pixels, also headless (default 1280x720)
  --data-dir DIR         where the preference store (and the sprite cache) lives (default: the
                         user's data folder, and the cache in the user's cache folder)
  --input FILE           play a script of taps, presses, keys and operation calls
  --record FILE          write what the player does (and the seed) as an input script to
                         replay with --input FILE --headless
  --trace FILE           write one JSON object per line for each engine event ('-': standard output)
  --content DIR          read scenes, templates, sprites and sounds from DIR
  --screenshot FILE@SECONDS
                         write a PNG of the frame at that game time (repeatable; also headless)
  --bot                  an automatic player taps its way through pirate games, again and again
  --players N            the duel with 1 player (Tasi flown by the computer; with --bot the
                         bot flies Ruvo) or 2 players, remembered as if picked on the level panel
  --check-content        check every content file, print the first error and exit (status 1)
  --device-model TEXT    the device model the game sees (default "Desktop"; "iPad..." for tablets)
  --safe-area X,Y,W,H    the screen's safe area in pixels from the bottom-left (default: all of it)
  --clock YYYY-MM-DDTHH:MM:SS
                         the local date and time at the start, advancing with the game's frames
                         (default: the system's clock); result stamps then replay exactly
  --ad-unit ID           the interstitial advertisement unit to ask for
  --ad-fail              make every advertisement load fail
  --verbose              say how long the start took and, at exit, how long drawing took
  --help                 show this text
)";
}

Result<Options> parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    using R = Result<Options>;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return R::failure("--scene needs a scene name");
            o.scene = v;
        } else if (a == "--seed") {
            if (!value(v) || !parseNumber(v, o.seed)) return R::failure("--seed needs a whole number from 0");
            o.seedGiven = true;
        } else if (a == "--step") {
            double s = 0;
            if (!value(v) || !parseNumber(v, s) || !(s >= kShortestStep) || s > 1)
                return R::failure("--step needs a number of seconds from 0.0001 to 1");
            o.step = static_cast<float>(s);
            o.stepGiven = true;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v) || !gameSeconds(v, s))
                return R::failure("--seconds needs a number of seconds from 0 to 1e9");
            o.seconds = s;
        } else if (a == "--frames") {
            uint64_t n = 0;
            if (!value(v) || !parseNumber(v, n)) return R::failure("--frames needs a whole number from 0");
            o.frames = n;
        } else if (a == "--window") {
            if (!value(v)) return R::failure("--window needs a size like 1280x720");
            size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) ||
                !parseNumber(v.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384)
                return R::failure("--window needs a size like 1280x720 (each side 16 to 16384), not \"" + v +
                                  "\"");
            o.windowWidth = w;
            o.windowHeight = h;
            o.windowGiven = true;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return R::failure("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--input") {
            if (!value(v) || v.empty()) return R::failure("--input needs a file");
            o.inputFile = v;
        } else if (a == "--record") {
            if (!value(v) || v.empty()) return R::failure("--record needs a file");
            o.recordFile = v;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--trace") {
            if (!value(v) || v.empty()) return R::failure("--trace needs a file, or - for standard output");
            o.traceFile = v;
        } else if (a == "--content") {
            if (!value(v) || v.empty()) return R::failure("--content needs a folder");
            o.contentDir = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return R::failure("--screenshot needs FILE@SECONDS, like shot.png@2.5");
            size_t at = v.rfind('@');
            double s = 0;
            if (at == std::string::npos || at == 0 || !gameSeconds(v.substr(at + 1), s))
                return R::failure(
                    "--screenshot needs FILE@SECONDS with seconds from 0 to 1e9, like shot.png@2.5, not \"" +
                    v + "\"");
            o.screenshots.push_back({v.substr(0, at), s});
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--players") {
            if (!value(v) || (v != "1" && v != "2")) return R::failure("--players needs 1 or 2");
            o.players = v == "1" ? 1 : 2;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--device-model") {
            if (!value(v)) return R::failure("--device-model needs a text");
            o.deviceModel = v;
        } else if (a == "--safe-area") {
            if (!value(v)) return R::failure("--safe-area needs X,Y,W,H in pixels");
            o.safeArea = v;
        } else if (a == "--clock") {
            if (!value(v)) return R::failure("--clock needs a local date and time as YYYY-MM-DDTHH:MM:SS");
            o.clock = v;
        } else if (a == "--ad-unit") {
            if (!value(v) || v.empty()) return R::failure("--ad-unit needs an identifier");
            o.adUnit = v;
        } else if (a == "--ad-fail") {
            o.adFail = true;
        } else {
            return R::failure("unknown option \"" + a + "\" (see --help)");
        }
    }
    if (o.seconds && o.frames) return R::failure("give --seconds or --frames, not both");
    return o;
}

void printError(const std::string& text) {
    std::fprintf(stderr, "%s%s\n", kMessagePrefix, text.c_str());
}
