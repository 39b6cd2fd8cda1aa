// Replays the files the content fuzzers kept (sound definitions, animation controllers, input
// scripts): each must be refused or taken cleanly, never crash.
#include "support/ContentFuzz.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {
int replay(const std::string& kind, const std::function<void(std::string_view)>& run) {
    std::filesystem::path dir =
        std::filesystem::path(GAME_SOURCE_DIR) / "tests" / "engine" / "fuzz-corpus" / kind;
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        run(ss.str());
        ++files;
    }
    return files;
}

TEST(ContentFuzzCorpus, EverySoundDefinitionFoundIsRefusedOrRenderedCleanly) {
    EXPECT_GT(replay("sound", contentfuzz::sound), 0);
}

TEST(ContentFuzzCorpus, EveryAnimationControllerFoundIsRefusedOrReadCleanly) {
    EXPECT_GT(replay("animation", contentfuzz::animation), 0);
}

TEST(ContentFuzzCorpus, EveryInputScriptFoundIsRefusedOrPlayedCleanly) {
    EXPECT_GT(replay("input", contentfuzz::input), 0);
}
} // namespace
