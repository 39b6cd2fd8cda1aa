// The game binary: windowed by default, headless with --headless.
#include "app/CommandLine.h"
#include "app/Game.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
std::atomic<bool> g_stop{false};
void onSignal(int) {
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
    return game.run(&g_stop);
}
