// The game binary: windowed by default, headless with --headless.
#include "app/CommandLine.h"
#include "app/Game.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
std::atomic<bool> g_stop{false};
std::atomic<bool> g_started{false}; // the first frame is shown (or, headless, the frames run)
void onSignal(int sig) {
    // A run ends at the end of its frame, saving what it must. A start that hangs (a file that
    // never answers, a driver) never reaches a frame: the signal ends it as it would any program.
    if (!g_started.load()) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_stop.store(true);
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto options = parseCommandLine(args);
    if (!options) {
        printError(options.error());
        return 2;
    }
    if (options->help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
#ifdef __EMSCRIPTEN__
    // In a browser page the frame loop goes on after main has returned: the game lives on the heap.
    Game& game = *new Game(options.value());
#else
    Game game(options.value());
#endif
    if (Status s = game.init(); !s) {
        printError(s.error());
        return 2;
    }
    if (options->checkContent) return game.checkContent();
    return game.run(&g_stop, &g_started);
}
