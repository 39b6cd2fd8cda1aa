// Replays the files the scene-file fuzzer found: each must be refused or loaded, never crash.
#include "support/SceneFileFuzz.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(SceneFileCorpus, EveryFoundFileIsRefusedOrLoadedCleanly) {
    std::filesystem::path dir = std::filesystem::path(GAME_SOURCE_DIR) / "tests" / "scenes" / "fuzz-corpus";
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        scenefuzz::run(ss.str());
        ++files;
    }
    EXPECT_GT(files, 0);
}
