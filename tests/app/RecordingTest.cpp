// Recordings as the game binary makes and replays them: a replay stops where the recorded run
// ended, a recording that cannot be written fails the run, and a replay on other content says so.
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {
// A replay that never ends is cut off (status 124) rather than hanging the suite.
GameRun game(const std::string& args, bool withErrors = true) {
    return runShell("timeout 60 \"$GAME\" " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

// Records 100 frames of the pirate scene, fed a few keys by a script.
std::filesystem::path makeRecording(const TempDir& dir, const std::string& contentArg = "") {
    std::ofstream(dir / "keys.txt") << "0.5 key space down\n0.6 key space up\n1.65 key a down\n";
    GameRun r = game("--headless --scene Pirate_Survival --frames 100 --data-dir " + (dir / "a").string() +
                     " --input " + (dir / "keys.txt").string() + " --record " + (dir / "rec.txt").string() +
                     contentArg);
    EXPECT_EQ(r.status, 0) << r.out;
    return dir / "rec.txt";
}

TEST(Recording, AReplayStopsWithTheFrameTheRecordedRunEndedWith) {
    TempDir dir;
    std::filesystem::path rec = makeRecording(dir);
    EXPECT_NE(readFile(rec).find("\nend 100\n"), std::string::npos) << readFile(rec);
    GameRun r = game(
        "--headless --data-dir " + (dir / "b").string() + " --input " + rec.string() + " --trace -", false);
    EXPECT_EQ(r.status, 0) << "a replay that does not stop is cut off with 124";
    uint64_t last = 0;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line))
        last = std::max(last, nlohmann::json::parse(line)["frame"].get<uint64_t>());
    EXPECT_LE(last, 100u);
    EXPECT_GE(last, 99u) << "the replay played the recorded frames (a key in frame 99)";
}

TEST(Recording, ARecordingThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    GameRun r = game("--headless --scene Empty --frames 10 --data-dir " + dir.path().string() +
                     " --record /dev/full");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("the recording could not be written"), std::string::npos) << r.out;
}

TEST(Recording, AReplayOnOtherContentSaysSoInOneLineBeforeItStarts) {
    TempDir dir;
    std::filesystem::copy(std::string(GAME_SOURCE_DIR) + "/content", dir / "content",
                          std::filesystem::copy_options::recursive);
    const std::string content = " --content " + (dir / "content").string();
    std::filesystem::path rec = makeRecording(dir, content);
    GameRun same =
        game("--headless --data-dir " + (dir / "b").string() + " --input " + rec.string() + content);
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_EQ(same.out.find("other content"), std::string::npos) << same.out;
    // A designer moves one number in a scene file.
    std::filesystem::path scene = dir / "content/scenes/Pirate_Survival.json";
    std::string text = readFile(scene);
    text.replace(text.find("\"name\""), 6, "\"name\" ");
    std::ofstream(scene) << text;
    GameRun other = game("--headless --data-dir " + (dir / "c").string() + " --input " + rec.string() +
                         content + " --trace " + (dir / "trace.jsonl").string());
    EXPECT_EQ(other.status, 0) << other.out;
    size_t at = other.out.find("was made on other content");
    ASSERT_NE(at, std::string::npos) << other.out;
    EXPECT_EQ(other.out.find("other content", at + 30), std::string::npos) << "one line";
    // Before the first frame.
    std::string trace = readFile(dir / "trace.jsonl");
    size_t said = trace.find("was made on other content");
    ASSERT_NE(said, std::string::npos);
    EXPECT_NE(trace.rfind("\"frame\":0,", said), std::string::npos);
}
} // namespace
