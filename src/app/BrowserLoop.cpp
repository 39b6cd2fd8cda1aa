// The game in a browser page: the page's animation frames drive the frames (the page must not be
// blocked by a loop of our own), and the page hears of the moments it cares about through the
// functions it puts on its Module object (web/page.js):
//   gameFrame(drawn, gameFrames)  after every drawn frame (the first one hides the loading bar)
//   gameStoreWritten()            after a frame whose store commit wrote to the store's file,
//                                 so the page copies the file into the browser's storage
#ifdef __EMSCRIPTEN__
#include "app/Game.h"
#include "engine/sdl/SdlPlatform.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, tellPageFrame, (double drawn, double gameFrames), {
    if (Module.gameFrame) Module.gameFrame(drawn, gameFrames);
});
EM_JS(void, tellPageStoreWritten, (), {
    if (Module.gameStoreWritten) Module.gameStoreWritten();
});
// clang-format on

namespace {
struct BrowserRun {
    Game* game = nullptr;
    std::function<bool()> frame;
};
BrowserRun g_run; // the page's run lives as long as the page

void browserFrame() {
    if (!g_run.frame()) emscripten_cancel_main_loop();
}
} // namespace

int Game::runInBrowser() {
    Engine& e = *engine_;
    // A write is on disk once the frame's commit has nothing pending; the trace keeps hearing of
    // every write.
    auto wrote = std::make_shared<bool>(false);
    auto traceWrite = e.prefs().onWrite;
    e.prefs().onWrite = [traceWrite, wrote](const std::string& key, const PreferenceStore::Value& v) {
        if (traceWrite) traceWrite(key, v);
        *wrote = true;
    };
    auto clock = std::make_shared<WindowClock>();
    clock->owed = options_.step;
    clock->last = SdlPlatform::seconds();
    g_run.game = this;
    g_run.frame = [this, clock, wrote, drawn = uint64_t(0)]() mutable {
        if (!windowFrame(*clock, nullptr, std::nullopt)) {
            finish();
            return false;
        }
        ++drawn;
        if (*wrote && !engine_->prefs().hasPendingWrites()) {
            *wrote = false;
            tellPageStoreWritten();
        }
        tellPageFrame(static_cast<double>(drawn), static_cast<double>(clock->done));
        return true;
    };
    // 0 frames a second: the browser's animation frames; the call does not return.
    emscripten_set_main_loop(browserFrame, 0, 1);
    return 0;
}
#endif
