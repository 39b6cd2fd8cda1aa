#pragma once
// The game binary run as a player's shell runs it: a command line through /bin/sh with $GAME
// naming the binary under test, what it printed and how it ended.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

struct GameRun {
    std::string out; ///< what the command line wrote to its standard output
    int status = -1; ///< its exit status; -1 if it was killed
};

/// Runs `line` through the shell and collects its standard output; the line's own redirections
/// decide whether error output joins it ("2>&1") or replaces it ("2>&1 >/dev/null").
inline GameRun runShell(const std::string& line) {
    std::string cmd = "export GAME='" + std::string(GAME_BINARY) + "'; " + line;
    std::FILE* p = popen(cmd.c_str(), "r");
    GameRun r;
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// Runs the game with `args`; its error output joins the standard output if asked, else is
/// dropped.
inline GameRun runGame(const std::string& args, bool withErrors = false) {
    return runShell("\"$GAME\" " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

/// A whole file's bytes ("" if it cannot be read).
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
