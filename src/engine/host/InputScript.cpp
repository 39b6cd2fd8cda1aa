#include "engine/host/InputScript.h"

#include "engine/host/Engine.h"
#include "engine/internal/FileBytes.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace {
// Splits a line into fields; double quotes keep spaces inside a field.
bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& err) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size()) break;
        if (line[i] == '#') break;
        std::string tok;
        if (line[i] == '"') {
            // Inside quotes a backslash takes the next character as it is (\n and \r: the line
            // breaks).
            for (++i;; ++i) {
                if (i >= line.size()) {
                    err = "a quote is not closed";
                    return false;
                }
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size()) {
                    char c = line[++i];
                    tok += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
                } else {
                    tok += line[i];
                }
            }
            ++i;
        } else {
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                ++i;
            tok = std::string(line.substr(start, i - start));
        }
        out.push_back(std::move(tok));
    }
    return true;
}

// Times and pixels: finite, and small enough for a float to carry.
bool number(const std::string& s, double& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc{} && p == s.data() + s.size() && std::isfinite(v) && std::fabs(v) <= 1e9;
}

bool integer(const std::string& s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc{} && p == s.data() + s.size();
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

Result<std::vector<ScriptEvent>> InputScript::parse(std::string_view text, std::string_view fileName,
                                                    ScriptSettings* settings) {
    std::vector<ScriptEvent> events;
    std::vector<std::string> t;
    int lineNo = 0;
    size_t pos = 0;
    double lastTime = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::string err;
        auto fail = [&](const std::string& why) {
            return Result<std::vector<ScriptEvent>>::failure(std::string(fileName) + ":" +
                                                             std::to_string(lineNo) + ": " + why);
        };
        if (!tokenize(line, t, err)) return fail(err);
        if (t.empty()) continue;
        if (t[0] == "scene" || t[0] == "seed" || t[0] == "window" || t[0] == "step" || t[0] == "content" ||
            t[0] == "end") {
            ScriptSettings ignored;
            ScriptSettings& out = settings ? *settings : ignored;
            const std::string arg = t.size() == 2 ? t[1] : std::string();
            if (t[0] == "scene") {
                if (arg.empty()) return fail("expected \"scene <name>\"");
                out.scene = arg;
            } else if (t[0] == "content") {
                if (arg.empty()) return fail("expected \"content <fingerprint>\"");
                out.content = arg;
            } else if (t[0] == "end") {
                uint64_t frames = 0;
                auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), frames);
                if (arg.empty() || ec != std::errc{} || p != arg.data() + arg.size())
                    return fail("expected \"end <frames>\"");
                out.endFrame = frames;
            } else if (t[0] == "seed") {
                uint64_t seed = 0;
                auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), seed);
                if (arg.empty() || ec != std::errc{} || p != arg.data() + arg.size())
                    return fail("expected \"seed <whole number>\"");
                out.seed = seed;
            } else if (t[0] == "window") {
                size_t x = arg.find('x');
                int w = 0, h = 0;
                if (x == std::string::npos || !integer(arg.substr(0, x), w) ||
                    !integer(arg.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384)
                    return fail("expected \"window <width>x<height>\", like window 1280x720");
                out.window = std::pair{w, h};
            } else {
                double v = 0;
                if (!number(arg, v) || !(v > 0) || v > 1)
                    return fail("expected \"step <seconds>\", above 0 and at most 1");
                out.step = v;
            }
            continue;
        }
        ScriptEvent e;
        e.line = lineNo;
        if (!number(t[0], e.time) || e.time < 0)
            return fail("a line starts with the time in seconds, not \"" + t[0] + "\"");
        if (e.time < lastTime) return fail("events must be in time order");
        lastTime = e.time;
        if (t.size() < 2)
            return fail("the time is followed by an event (tap, down, up, move, click, press, release, key, "
                        "wheel, call)");
        const std::string& what = t[1];
        auto xy = [&](ScriptEvent::Kind kind, bool fingerAllowed) -> std::string {
            e.kind = kind;
            double x, y;
            size_t maxArgs = fingerAllowed ? 5 : 4;
            if (t.size() < 4 || t.size() > maxArgs || !number(t[2], x) || !number(t[3], y))
                return "expected \"<seconds> " + what + " <x> <y>" + (fingerAllowed ? " [finger]\"" : "\"");
            e.pos = {static_cast<float>(x), static_cast<float>(y)};
            if (t.size() == 5 && (!integer(t[4], e.finger) || e.finger < 0))
                return "the finger is a number from 0";
            return {};
        };
        if (what == "tap") {
            err = xy(ScriptEvent::Kind::Tap, false);
        } else if (what == "down") {
            err = xy(ScriptEvent::Kind::Down, true);
        } else if (what == "up") {
            err = xy(ScriptEvent::Kind::Up, true);
        } else if (what == "move") {
            err = xy(ScriptEvent::Kind::Move, true);
        } else if (what == "click" || what == "press" || what == "release") {
            e.kind = what == "click"   ? ScriptEvent::Kind::Click
                     : what == "press" ? ScriptEvent::Kind::Press
                                       : ScriptEvent::Kind::Release;
            if (t.size() != 3)
                err = "expected \"<seconds> " + what + " <object path>\"";
            else
                e.path = t[2];
        } else if (what == "key") {
            e.kind = ScriptEvent::Kind::Key;
            if (t.size() != 4 || (t[3] != "down" && t[3] != "up"))
                err = "expected \"<seconds> key <name> down|up\"";
            else {
                e.key = lower(t[2]);
                e.down = t[3] == "down";
            }
        } else if (what == "wheel") {
            e.kind = ScriptEvent::Kind::Wheel;
            double x, y, n;
            if (t.size() != 5 || !number(t[2], x) || !number(t[3], y) || !number(t[4], n) ||
                std::fabs(n) > 1000)
                err = "expected \"<seconds> wheel <x> <y> <notches>\" (notches from -1000 to 1000)";
            else {
                e.pos = {static_cast<float>(x), static_cast<float>(y)};
                e.notches = static_cast<float>(n);
            }
        } else if (what == "call") {
            e.kind = ScriptEvent::Kind::Call;
            if (t.size() < 4 || t.size() > 5)
                err = "expected \"<seconds> call <object path> <operation> [argument]\"";
            else {
                e.path = t[2];
                e.op = t[3];
                if (t.size() == 5) e.arg = t[4];
            }
        } else {
            err = "unknown event \"" + what +
                  "\" (tap, down, up, move, click, press, release, key, wheel, call)";
        }
        if (!err.empty()) return fail(err);
        events.push_back(std::move(e));
    }
    return events;
}

Result<std::vector<ScriptEvent>> InputScript::load(const std::string& file, ScriptSettings* settings) {
    using R = Result<std::vector<ScriptEvent>>;
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return R::failure("the input script " + file + " is a folder");
    fileBytes::Open in(file);
    if (!in) return R::failure("cannot read the input script " + file);
    // Read no more than a script may hold (a pipe has no size to look at first).
    auto read = in.read(kMaxBytes + 1);
    if (!read) return R::failure("cannot read the input script " + file);
    std::string text = std::move(*read);
    if (text.size() > kMaxBytes)
        return R::failure("the input script " + file + " is larger than " + std::to_string(kMaxBytes >> 20) +
                          " MB");
    return parse(text, file, settings);
}

InputScript::InputScript(std::vector<ScriptEvent> events, int windowWidth, int windowHeight)
    : events_(std::move(events)), width_(windowWidth), height_(windowHeight) {}

std::optional<Vec2> InputScript::centreOf(Scene& scene, const ScriptEvent& e) {
    GameObject* g = scene.findPath(e.path);
    if (!g) {
        scene.log().error("input line " + std::to_string(e.line) + ": there is no object at \"" + e.path +
                          "\"");
        return std::nullopt;
    }
    std::optional<Vec2> c = locate ? locate(*g) : std::nullopt;
    if (!c)
        scene.log().error("input line " + std::to_string(e.line) + ": \"" + e.path +
                          "\" is not a screen element");
    return c;
}

void InputScript::input(Scene& scene) {
    Input& in = scene.input();
    for (auto& u : pendingUps_)
        in.pointerUp(u.pos, u.finger);
    pendingUps_.clear();
    double now = scene.time().unscaledTime() + 1e-7;
    while (next_ < events_.size() && events_[next_].time <= now) {
        const ScriptEvent& e = events_[next_++];
        switch (e.kind) {
        case ScriptEvent::Kind::Tap:
            in.pointerDown(toScreen(e.pos), 0);
            pendingUps_.push_back({toScreen(e.pos), 0});
            break;
        case ScriptEvent::Kind::Down:
            in.pointerDown(toScreen(e.pos), e.finger);
            break;
        case ScriptEvent::Kind::Move:
            in.pointerMove(toScreen(e.pos), e.finger);
            break;
        case ScriptEvent::Kind::Up:
            in.pointerUp(toScreen(e.pos), e.finger);
            break;
        case ScriptEvent::Kind::Click:
            if (auto c = centreOf(scene, e)) {
                in.pointerDown(*c, 0);
                pendingUps_.push_back({*c, 0});
            }
            break;
        case ScriptEvent::Kind::Press:
            if (auto c = centreOf(scene, e)) {
                // Finger 0 is the mouse; each held element gets a finger of its own.
                auto taken = [&](int f) {
                    for (auto& [p, h] : held_)
                        if (h.first == f) return true;
                    return false;
                };
                int finger = 1;
                while (taken(finger))
                    ++finger;
                held_[e.path] = {finger, *c};
                in.pointerDown(*c, finger);
            }
            break;
        case ScriptEvent::Kind::Release:
            if (auto it = held_.find(e.path); it != held_.end()) {
                in.pointerUp(it->second.second, it->second.first);
                held_.erase(it);
            } else {
                scene.log().error("input line " + std::to_string(e.line) + ": \"" + e.path +
                                  "\" is not held");
            }
            break;
        case ScriptEvent::Kind::Key:
            in.key(e.key, e.down);
            break;
        case ScriptEvent::Kind::Wheel:
            // The pointer goes there first, as a hand would (a recording has moved it already).
            if (in.fedPointerPosition() != toScreen(e.pos)) in.pointerMove(toScreen(e.pos), 0);
            in.wheel({0, e.notches});
            break;
        case ScriptEvent::Kind::Call:
            scene.callOperation(e.path, e.op, e.arg);
            break;
        }
    }
}
