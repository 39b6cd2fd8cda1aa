// The seeded frames the benchmark times in the native build and in the browser page: a game
// played over plays the same frames (the fingerprint says so, and tells another seed's game
// apart), each play's timed frames are timed, and a game that cannot start says so.
#include "app/SeededFrames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
SeededFrames::Settings settings(const TempDir& dir, const std::string& scene, uint64_t seed) {
    SeededFrames::Settings s;
    s.scene = scene;
    s.seed = seed;
    s.warmUpSeconds = 3;
    s.frames = 240;
    s.plays = 2;
    s.dataDir = (dir / "plays").string();
    return s;
}
} // namespace

TEST(SeededFrames, PlaysOverEndAlikeAndAnotherSeedEndsOtherwise) {
    for (const char* scene : {"Pirate_Survival", "Cannon_Copters"}) {
        SCOPED_TRACE(scene);
        TempDir dir;
        SeededFrames::Settings s = settings(dir, scene, 7);
        SeededFrames::Result r = SeededFrames::play(s);
        ASSERT_TRUE(r.started);
        EXPECT_TRUE(r.samePlays);
        ASSERT_EQ(r.milliseconds.size(), 2u);
        EXPECT_GT(r.milliseconds[0], 0);
        EXPECT_GT(r.leastMicroseconds(s.frames), 0);
        EXPECT_GT(r.objects, 10u);
        EXPECT_FALSE(std::filesystem::exists(s.dataDir + "/play-0")) << "a play's store is removed after it";

        SeededFrames::Settings other = settings(dir, scene, 8);
        other.plays = 1;
        SeededFrames::Result o = SeededFrames::play(other);
        ASSERT_TRUE(o.started);
        EXPECT_NE(o.fingerprint, r.fingerprint) << "another seed plays another game";

        std::string line = r.json(s);
        EXPECT_NE(line.find("\"scene\":\"" + std::string(scene) + "\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"same_plays\":true"), std::string::npos) << line;
    }
}

TEST(SeededFrames, AGameThatCannotStartSaysSo) {
    TempDir dir;
    SeededFrames::Settings s = settings(dir, "No_Such_Scene", 7);
    SeededFrames::Result r = SeededFrames::play(s);
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(r.milliseconds.empty());
    EXPECT_EQ(r.json(s), "{\"error\":\"the game did not start in No_Such_Scene\"}");
}
