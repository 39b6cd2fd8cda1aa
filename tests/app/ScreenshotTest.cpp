// Pictures of frames: the headless run draws the sandbox scene offscreen with the software
// renderer and the picture matches the reference kept beside this test.
#include "app/CommandLine.h"
#include "app/Game.h"
#include "engine/RectTransform.h"
#include "engine/sdl/SdlPlatform.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
const std::string kReference = std::string(GAME_SOURCE_DIR) + "/tests/app/pictures/sandbox_320x180.png";

Options sandboxRun(const TempDir& dir) {
    Options o;
    o.headless = true;
    o.scene = "Sandbox";
    o.dataDir = dir.path().string();
    o.windowWidth = 320;
    o.windowHeight = 180;
    return o;
}

TEST(Screenshot, HeadlessSandboxMatchesTheReferencePicture) {
    TempDir dir;
    Options o = sandboxRun(dir);
    std::string shot = (dir / "sandbox.png").string();
    o.screenshots = {{shot, 0.5}};
    {
        Game game(o);
        ASSERT_TRUE(game.init());
        game.engine().log().toStderr = false;
        EXPECT_EQ(game.run(), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(shot)) << "the run ends with its last screenshot written";
    if (std::getenv("GAME_UPDATE_PICTURES"))
        std::filesystem::copy_file(shot, kReference, std::filesystem::copy_options::overwrite_existing);
    auto diff = SdlPlatform::pictureDifference(shot, kReference);
    ASSERT_TRUE(diff) << diff.error();
    // The dummy driver's software renderer is exact run after run; a little room for font builds.
    EXPECT_LE(*diff, 8) << "compare " << shot << " with " << kReference
                        << " (GAME_UPDATE_PICTURES=1 rewrites the reference after a wanted change)";
}

TEST(Screenshot, SandboxButtonGrowsTheTokenWhenClicked) {
    TempDir dir;
    std::ofstream(dir / "input.txt") << "0.2 click \"Canvas/Grow Button\"\n";
    Options o = sandboxRun(dir);
    o.inputFile = (dir / "input.txt").string();
    o.frames = 30;
    Game game(o);
    ASSERT_TRUE(game.init());
    game.engine().log().toStderr = false;
    auto* token = game.engine().scene().findPath("Canvas/Token")->getComponent<RectTransform>();
    EXPECT_EQ(token->sizeDelta, (Vec2{96, 96}));
    game.run();
    EXPECT_EQ(token->sizeDelta, (Vec2{256, 256})) << "the token takes its sprite's own size";
}

TEST(Screenshot, CommandLineTakesRepeatedScreenshotsAndRefusesBadOnes) {
    auto o = parseCommandLine({"--screenshot", "a.png@0", "--screenshot", "shots/b@2.png@2.5"});
    ASSERT_TRUE(o) << o.error();
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[1].file, "shots/b@2.png");
    EXPECT_DOUBLE_EQ(o->screenshots[1].seconds, 2.5);
    for (const char* bad : {"a.png", "@1", "a.png@-1", "a.png@x", "a.png@inf"})
        EXPECT_FALSE(parseCommandLine({"--screenshot", bad})) << bad;
    EXPECT_FALSE(parseCommandLine({"--screenshot"}));
}
} // namespace
