// The game in a browser page: the page's animation frames drive the frames (the page must not be
// blocked by a loop of our own), and the page hears of the moments it cares about through the
// functions it puts on its Module object (web/page.js):
//   gameFrame(drawn, gameFrames, playing, ms, steps, stepMs)  after every drawn frame (the first
//                                 one hides the loading bar): whether a game runs (a mode's scene,
//                                 not paused: the page keeps the screen awake then), how many
//                                 milliseconds the frame's work took, and of that the game frames
//                                 run for it and their milliseconds (without the drawing)
//   gameStoreWants()              after a frame that left changes for the store: the page's
//                                 tabs share one store in the browser's storage, and one tab at a
//                                 time copies it in, saves (gameStoreLetGo before the copy,
//                                 gameStoreSave after it) and copies it out again. Until then the
//                                 frames' own saves are held back, so none writes outside it.
//   gameVibrate(ms)               a vibration (the browser's vibration call)
// A page that starts the game with only its first screen's files says so in
// Module.gameContentComing; scene loads then wait until it calls gameContentArrived.
// The page tells the game of the phone's safe area and of a phone turned upright through
// gameSetSafeArea and gameLookAway, and (its tests, a curious player in the console) may ask the
// running game a few things through the functions at the end.
#ifdef __EMSCRIPTEN__
#include "app/Game.h"
#include "app/SeededFrames.h"
#include "copters/Shot_Action.h"
#include "engine/platform/Device.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/Text.h"
#include "scores/LeaderBoard.h"

#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

// clang-format off
EM_JS(void, tellPageFrame, (double drawn, double gameFrames, int playing, double ms, int steps, double stepMs), {
    if (Module.gameFrame) Module.gameFrame(drawn, gameFrames, playing, ms, steps, stepMs);
});
EM_JS(void, tellPageVibrate, (int ms), {
    if (Module.gameVibrate) Module.gameVibrate(ms);
});
EM_JS(int, pageSharesStore, (), {
    return Module.gameStoreWants ? 1 : 0;
});
EM_JS(void, tellPageStoreWants, (), {
    if (Module.gameStoreWants) Module.gameStoreWants();
});
// The page starts the game with its first screen's files and brings the rest after.
EM_JS(int, pageBringsRestOfContent, (), {
    return Module.gameContentComing ? 1 : 0;
});
// clang-format on

namespace {
struct BrowserRun {
    Game* game = nullptr;
    std::function<bool()> frame;
    std::function<void()> end; // the game's end, once its last changes are saved
    // While the page shares the store with other tabs: the frames' saves held back, whether the
    // page was asked for a save, and whether the game ends once it is done.
    std::unique_ptr<PreferenceStore::Batch> holdSaves;
    bool asked = false;
    bool ending = false;
};
BrowserRun g_run; // the page's run lives as long as the page

void browserFrame() {
    if (!g_run.frame()) emscripten_cancel_main_loop();
}

// Changes not saved yet ask the page for this tab's turn with the store (once until it comes).
void askForTurn() {
    if (!g_run.game || !g_run.holdSaves || g_run.asked || !g_run.game->engine().prefs().hasPendingWrites())
        return;
    g_run.asked = true;
    tellPageStoreWants();
}

// The two modes' scenes: while one runs unpaused, a game is on.
bool playing(Engine& e) {
    const std::string& scene = e.scene().name();
    return (scene == "Pirate_Survival" || scene == "Cannon_Copters") && e.time().timeScale() > 0;
}

// As long as a phone's vibration for a hit (the browser's call takes milliseconds).
constexpr int kVibrationMs = 250;
} // namespace

int Game::runInBrowser() {
    Engine& e = *engine_;
    // In the browser the store is saved only when the page says this tab's turn has come.
    if (pageSharesStore() && e.prefs().mode() == PreferenceStore::Mode::File)
        g_run.holdSaves = std::make_unique<PreferenceStore::Batch>(e.prefs());
    // A vibration reaches the phone through the page (a pad, where one is plugged in, rumbles too).
    auto pad = e.device().vibrator;
    e.device().vibrator = [pad] {
        if (pad) pad();
        tellPageVibrate(kVibrationMs);
    };
    auto clock = std::make_shared<WindowClock>();
    clock->owed = options_.step;
    clock->last = SdlPlatform::seconds();
    g_run.game = this;
    g_run.end = [this] { finish(); };
    // Until the rest of the content is here (gameContentArrived), scene loads wait for it.
    if (pageBringsRestOfContent()) e.scenes().contentArrived = false;
    g_run.frame = [this, clock, drawn = uint64_t(0)]() mutable {
        double started = emscripten_get_now();
        if (!windowFrame(*clock, nullptr, std::nullopt)) {
            // The last changes are saved in this tab's turn; the game ends after them.
            if (g_run.holdSaves && engine_->prefs().hasPendingWrites()) {
                g_run.ending = true;
                askForTurn();
            } else {
                g_run.holdSaves.reset();
                finish();
            }
            return false;
        }
        ++drawn;
        askForTurn();
        tellPageFrame(static_cast<double>(drawn), static_cast<double>(clock->done), playing(*engine_) ? 1 : 0,
                      emscripten_get_now() - started, clock->steps, 1000.0 * clock->stepSeconds);
        return true;
    };
    // 0 frames a second: the browser's animation frames; the call does not return.
    emscripten_set_main_loop(browserFrame, 0, 1);
    return 0;
}

namespace {
std::string g_answer; // the last answer handed to the page, valid until the next question
}

/// The page has put the rest of the content in place: the loads waiting for it go on.
extern "C" EMSCRIPTEN_KEEPALIVE void gameContentArrived() {
    if (g_run.game) g_run.game->engine().scenes().contentArrived = true;
}

/// This tab's turn with the store begins: the store lets its file go, for the page to copy in
/// what the other tabs saved.
extern "C" EMSCRIPTEN_KEEPALIVE void gameStoreLetGo() {
    if (g_run.game && g_run.holdSaves) g_run.game->engine().prefs().letGo();
}

/// The file is as the browser's storage holds it: the store opens it again and saves this tab's
/// changes into it. 1 when everything is saved (the page copies the file out then).
extern "C" EMSCRIPTEN_KEEPALIVE int gameStoreSave() {
    if (!g_run.game || !g_run.holdSaves) return 0;
    PreferenceStore& prefs = g_run.game->engine().prefs();
    Status s = prefs.takeUp();
    g_run.holdSaves.reset();
    if (s) s = prefs.commit();
    g_run.asked = false;
    if (g_run.ending) {
        g_run.end();
        g_run.game = nullptr;
    } else {
        g_run.holdSaves = std::make_unique<PreferenceStore::Batch>(prefs);
    }
    return s && !prefs.hasPendingWrites() ? 1 : 0;
}

/// The name of the running scene ("" before the game runs).
extern "C" EMSCRIPTEN_KEEPALIVE const char* gameScene() {
    g_answer = g_run.game ? g_run.game->engine().scene().name() : "";
    return g_answer.c_str();
}

/// Where a screen element's centre is, as "x y" in the game screen's pixels from the bottom-left;
/// "" when there is no such element or it is not on a canvas.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gameLocate(const char* path) {
    g_answer.clear();
    if (!g_run.game || !path) return g_answer.c_str();
    Engine& e = g_run.game->engine();
    GameObject* element = e.scene().findPath(path);
    if (!element) return g_answer.c_str();
    if (auto at = e.screen().centreOf(*element)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f %.1f", static_cast<double>(at->x), static_cast<double>(at->y));
        g_answer = text;
    }
    return g_answer.c_str();
}

/// "1" when the object at the path is active in the scene, "0" when not, "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gameActive(const char* path) {
    g_answer.clear();
    if (!g_run.game || !path) return g_answer.c_str();
    if (GameObject* g = g_run.game->engine().scene().findPath(path))
        g_answer = g->activeInHierarchy() ? "1" : "0";
    return g_answer.c_str();
}

/// The phone's safe area from the page: its insets from the left, top, right and bottom edges and
/// the page's size, in page pixels (the screen's pixels may be more of them). Answers the area
/// the game now uses, as "x y w h" in screen pixels from the bottom-left ("" for the whole screen).
extern "C" EMSCRIPTEN_KEEPALIVE const char*
gameSetSafeArea(double left, double top, double right, double bottom, double pageWidth, double pageHeight) {
    g_answer.clear();
    if (!g_run.game || pageWidth <= 0 || pageHeight <= 0) return g_answer.c_str();
    Device& device = g_run.game->engine().device();
    if (left <= 0 && top <= 0 && right <= 0 && bottom <= 0) {
        device.setSafeArea(std::nullopt);
        return g_answer.c_str();
    }
    Vec2 screen = device.screenSize();
    double sx = screen.x / pageWidth, sy = screen.y / pageHeight;
    Rect area{static_cast<float>(left * sx), static_cast<float>(bottom * sy),
              static_cast<float>(std::max(0.0, screen.x - (left + right) * sx)),
              static_cast<float>(std::max(0.0, screen.y - (top + bottom) * sy))};
    device.setSafeArea(area);
    char text[96];
    std::snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f", static_cast<double>(area.x),
                  static_cast<double>(area.y), static_cast<double>(area.width),
                  static_cast<double>(area.height));
    g_answer = text;
    return g_answer.c_str();
}

/// The player looks away (the phone was turned upright): a running game pauses, as when the
/// page loses the focus. Coming back resumes nothing by itself.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gameLookAway() {
    g_answer.clear();
    if (g_run.game) {
        g_run.game->engine().input().action("pause", true);
        g_run.game->engine().input().action("pause", false);
    }
    return g_answer.c_str();
}

/// The time scale: 0 while the game is paused.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gameTimeScale() {
    char text[32];
    std::snprintf(text, sizeof text, "%g",
                  g_run.game ? static_cast<double>(g_run.game->engine().time().timeScale()) : 1.0);
    g_answer = text;
    return g_answer.c_str();
}

/// How many fingers the game saw on the screen in the last frame.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gameTouches() {
    g_answer = g_run.game ? std::to_string(g_run.game->engine().input().touchCount()) : "0";
    return g_answer.c_str();
}

namespace {
int countNamed(const GameObject& g, std::string_view name) {
    int n = g.name() == name ? 1 : 0;
    for (size_t i = 0; i < g.childCount(); ++i)
        n += countNamed(*g.child(i), name);
    return n;
}
} // namespace

namespace {
void collectTexts(const GameObject& g, std::string& out) {
    if (!g.activeInHierarchy()) return;
    if (auto* text = g.getComponent<Text>()) out += text->text + "\n";
    for (size_t i = 0; i < g.childCount(); ++i)
        collectTexts(*g.child(i), out);
}
} // namespace

/// The texts shown on the object at the path and its children, one a line, in their order.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gameTexts(const char* path) {
    g_answer.clear();
    if (!g_run.game || !path) return g_answer.c_str();
    if (GameObject* g = g_run.game->engine().scene().findPath(path)) collectTexts(*g, g_answer);
    return g_answer.c_str();
}

/// How many objects of the running scene carry this name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gameCount(const char* name) {
    int n = 0;
    if (g_run.game && name)
        for (auto& root : g_run.game->engine().scene().roots())
            n += countNamed(*root, name);
    g_answer = std::to_string(n);
    return g_answer.c_str();
}

/// "1" while the duel's fire button at the path is held, "0" when not, "" when it is no fire button.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gameHeld(const char* path) {
    g_answer.clear();
    if (!g_run.game || !path) return g_answer.c_str();
    if (GameObject* g = g_run.game->engine().scene().findPath(path))
        if (auto* button = g->getComponent<Shot_Action>()) g_answer = button->buttonTouched ? "1" : "0";
    return g_answer.c_str();
}

/// The automatic players' seeded game in `scene`, `frames` frames after `warmUp` game seconds,
/// played `plays` times headless beside the page's own game and timed as the native build times
/// the same frames (bench/seeded_frames_bench): the answer is that program's line of JSON. The
/// page is busy meanwhile; the benchmark asks it of a page whose game stands still in "Empty".
extern "C" EMSCRIPTEN_KEEPALIVE const char* gameTimeFrames(const char* scene, int seed, double warmUp,
                                                           int frames, int plays) {
    SeededFrames::Settings s;
    s.scene = scene ? scene : "";
    s.seed = static_cast<uint64_t>(std::max(0, seed));
    s.warmUpSeconds = warmUp;
    s.frames = static_cast<uint64_t>(std::max(0, frames));
    s.plays = plays;
    s.contentDir = g_run.game ? g_run.game->engine().content().root().string() : "/content";
    s.dataDir = "/tmp/seeded-frames";
    g_answer = SeededFrames::play(s).json(s);
    return g_answer.c_str();
}

/// A result recorded as the end of a pirate game records it (the tests' many games in a moment).
extern "C" EMSCRIPTEN_KEEPALIVE void gameRecordResult(const char* name, int seconds, const char* timeStamp) {
    if (!g_run.game || !name || !timeStamp) return;
    LeaderBoard::Record(g_run.game->engine().prefs(), name, seconds, timeStamp);
    askForTurn(); // a hidden tab draws no frames
}

/// A duel won by the hero, counted as the end of a duel counts it.
extern "C" EMSCRIPTEN_KEEPALIVE void gameCountWin(const char* hero) {
    if (!g_run.game || !hero) return;
    g_run.game->engine().prefs().addInt(std::string(hero) + "Score", 1, 0, 0, INT_MAX);
    askForTurn();
}

/// A stored preference as text ("" when the store has no such key).
extern "C" EMSCRIPTEN_KEEPALIVE const char* gamePref(const char* key) {
    g_answer.clear();
    if (!g_run.game || !key) return g_answer.c_str();
    PreferenceStore& prefs = g_run.game->engine().prefs();
    if (!prefs.hasKey(key)) return g_answer.c_str();
    const std::string none = "\x01";
    if (std::string text = prefs.getString(key, none); text != none) {
        g_answer = text;
    } else if (int i = prefs.getInt(key, INT_MIN); i != INT_MIN) {
        g_answer = std::to_string(i);
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(prefs.getFloat(key)));
        g_answer = text;
    }
    return g_answer.c_str();
}
#endif
