// A game that goes to the background pauses once: a window that loses the focus, is minimised or
// hidden (a browser page in another tab, a locked phone) presses "pause" a single time, however
// many of these events come, until the window is back. The window is real (under Xvfb: ctest's
// WindowAwayPausesOnce) and the events are SDL's own, as the window system sends them.
#include "app/CommandLine.h"
#include "app/Game.h"
#include "engine/platform/Input.h"

#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

namespace {
void send(Uint8 windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(WindowAway, LosingTheFocusOrBeingHiddenPressesPauseOnceUntilTheWindowIsBack) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display: ctest runs it under xvfb-run (WindowAwayPausesOnce)";
    TempDir dir;
    Options o;
    o.scene = "Sandbox";
    o.dataDir = dir.path().string();
    o.windowWidth = 320;
    o.windowHeight = 180;
    Game game(o);
    Status started = game.init();
    ASSERT_TRUE(started) << started.error();
    game.engine().log().toStderr = false;
    // The new window's own first events (shown, focus, without a window manager) come and go.
    for (int i = 0; i < 20; ++i) {
        game.engine().frame();
        SDL_Delay(10);
    }
    send(SDL_WINDOWEVENT_SHOWN);
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    game.engine().frame();
    game.engine().frame();
    struct Step {
        std::initializer_list<Uint8> events; // sent before one frame
        bool pauses;
    };
    const Step steps[] = {
        {{SDL_WINDOWEVENT_FOCUS_LOST}, true},
        {{SDL_WINDOWEVENT_HIDDEN}, false}, // the same going away: a page in another tab
        {{}, false},
        {{SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_GAINED}, false},
        {{}, false},
        {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_FOCUS_LOST}, true}, // both in one frame: once
        {{}, false},
        {{SDL_WINDOWEVENT_MINIMIZED}, false},
        {{SDL_WINDOWEVENT_RESTORED}, false},
        {{}, false},
        {{SDL_WINDOWEVENT_MINIMIZED}, true},
    };
    int i = 0;
    for (const Step& s : steps) {
        for (Uint8 event : s.events)
            send(event);
        game.engine().frame();
        EXPECT_EQ(game.engine().input().getActionDown("pause"), s.pauses) << "step " << i;
        ++i;
    }
}
} // namespace
