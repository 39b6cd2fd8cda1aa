// Pictures of frames: the headless run draws the sandbox scene offscreen with the software
// renderer and the picture matches the reference kept beside this test.
#include "app/CommandLine.h"
#include "app/Game.h"
#include "engine/internal/SpriteRasterCache.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/ui/RectTransform.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

namespace {
const std::string kReference = std::string(GAME_SOURCE_DIR) + "/tests/app/pictures/sandbox_320x180.png";

// The size has to match the reference picture's 320x180. The options keep a copy of the
// directory's path and not the TempDir itself, so the caller's TempDir must outlive the run.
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

// A backdrop as large as the frame is drawn as it is: the software renderer's textured triangles
// overflow when they are very wide, which repeated part of a full-screen picture at its right
// edge and crashed a 1920x1080 frame. Eight flat colour fields in one full-frame sprite must
// look like the same fields drawn as plain rectangles.
TEST(Screenshot, AFullFramePictureLooksLikeItsPartsDrawnOneByOne) {
    const char* colours[8] = {"#e2572b", "#5b54d6", "#3fd0c9", "#ffe07a",
                              "#1d2b3a", "#ffffff", "#8ff0e0", "#a8672f"};
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\">";
    for (int i = 0; i < 8; ++i)
        svg << "<rect x=\"" << (i % 4) * 480 << "\" y=\"" << (i / 4) * 540
            << "\" width=\"480\" height=\"540\" fill=\"" << colours[i] << "\"/>";
    svg << "</svg>";
    auto image = [](const std::string& extra) {
        return "{ \"name\": \"Picture\", \"components\": [ { \"type\": \"RectTransform\", "
               "\"anchorMin\": [0, 0], \"anchorMax\": [1, 1], \"sizeDelta\": [0, 0] }, "
               "{ \"type\": \"Image\"" +
               extra + " } ] }";
    };
    std::string parts;
    for (int i = 0; i < 8; ++i) {
        float x = static_cast<float>(i % 4) / 4, y = 1 - static_cast<float>(i / 4 + 1) / 2;
        parts += std::string(i ? ", " : "") + "{ \"name\": \"Part " + std::to_string(i) +
                 "\", \"components\": [ { \"type\": \"RectTransform\", \"anchorMin\": [" + std::to_string(x) +
                 ", " + std::to_string(y) + "], \"anchorMax\": [" + std::to_string(x + 0.25f) + ", " +
                 std::to_string(y + 0.5f) +
                 "], \"sizeDelta\": [0, 0] }, { \"type\": \"Image\", \"color\": \"" + colours[i] +
                 "ff\" } ] }";
    }
    auto scene = [](const std::string& children) {
        return "{ \"objects\": [ { \"name\": \"Main Camera\", \"tag\": \"MainCamera\", "
               "\"components\": [ { \"type\": \"Camera\" } ] }, { \"name\": \"Canvas\", "
               "\"components\": [ { \"type\": \"Canvas\", \"referenceResolution\": [1920, 1080] } ], "
               "\"children\": [ " +
               children + " ] } ] }";
    };
    TempDir content;
    content.write("sprites/fields.svg", svg.str());
    content.write("scenes/Whole.json", scene(image(", \"sprite\": \"fields\"")));
    content.write("scenes/Parts.json", scene(parts));
    TempDir dir;
    for (const char* name : {"Whole", "Parts"}) {
        Options o;
        o.headless = true;
        o.scene = name;
        o.contentDir = content.path().string();
        o.dataDir = dir.path().string();
        o.windowWidth = 1920;
        o.windowHeight = 1080;
        o.screenshots = {{(dir / (std::string(name) + ".png")).string(), 0.1}};
        Game game(o);
        ASSERT_TRUE(game.init()) << name;
        game.engine().log().toStderr = false;
        EXPECT_EQ(game.run(), 0) << name;
    }
    auto diff = SdlPlatform::pictureDifference((dir / "Whole.png").string(), (dir / "Parts.png").string());
    ASSERT_TRUE(diff) << diff.error();
    EXPECT_LE(*diff, 8);
}

// Pictures rasterised by one run are read back by the next from the sprite cache beside its
// data, and draw the same frame; damaged entries are rasterised again.
TEST(Screenshot, TheSpriteCacheServesTheNextRunTheSamePictures) {
    TempDir dir;
    struct Counts {
        int rasterised, cached;
    };
    auto shoot = [&](const std::string& name) {
        Options o = sandboxRun(dir);
        o.screenshots = {{(dir / name).string(), 0.5}};
        Game game(o);
        EXPECT_TRUE(game.init());
        game.engine().log().toStderr = false;
        EXPECT_EQ(game.run(), 0);
        return Counts{game.platform()->spritesRasterised(), game.platform()->spritesFromCache()};
    };
    Counts cold = shoot("cold.png");
    EXPECT_GT(cold.rasterised, 0);
    EXPECT_EQ(cold.cached, 0);
    std::filesystem::path cache = dir / "sprite-cache";
    ASSERT_TRUE(std::filesystem::is_directory(cache));
    Counts warm = shoot("warm.png");
    EXPECT_EQ(warm.rasterised, 0);
    EXPECT_EQ(warm.cached, cold.rasterised);
    auto same = SdlPlatform::pictureDifference((dir / "cold.png").string(), (dir / "warm.png").string());
    ASSERT_TRUE(same) << same.error();
    EXPECT_EQ(*same, 0);

    for (auto& entry : std::filesystem::directory_iterator(cache))
        std::filesystem::resize_file(entry.path(), std::filesystem::file_size(entry.path()) / 2);
    Counts damaged = shoot("damaged.png");
    EXPECT_EQ(damaged.rasterised, cold.rasterised);
    EXPECT_EQ(damaged.cached, 0);
    EXPECT_EQ(shoot("again.png").cached, cold.rasterised) << "the damaged entries were written afresh";
}

// A headless run given no folder of its own keeps no sprite cache: the player's cache folder is
// never written by tools and tests.
TEST(Screenshot, AHeadlessRunWithoutADataFolderKeepsNoSpriteCache) {
    TempDir dir;
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        Env(const char* n, const std::string& v) : name(n) {
            if (const char* old = std::getenv(n)) saved = old;
            setenv(n, v.c_str(), 1);
        }
        ~Env() {
            if (saved)
                setenv(name, saved->c_str(), 1);
            else
                unsetenv(name);
        }
    } cacheHome("XDG_CACHE_HOME", (dir / "cache").string()),
        dataHome("XDG_DATA_HOME", (dir / "data").string()), home("HOME", dir.path().string());
    Options o = sandboxRun(dir);
    o.dataDir.clear();
    o.screenshots = {{(dir / "shot.png").string(), 0.2}};
    {
        Game game(o);
        ASSERT_TRUE(game.init());
        game.engine().log().toStderr = false;
        EXPECT_EQ(game.run(), 0);
        EXPECT_GT(game.platform()->spritesRasterised(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "cache" / "pirate-copters"));
    EXPECT_FALSE(std::filesystem::exists(dir / ".cache"));
}

// The big wave's ring grows from a twenty-fifth of its size to more than the screen: it is
// rasterised once, for its largest pose and no larger than the screen, however many of its sizes
// are drawn (it was rasterised again at each size step, up to 4096 pixels square).
TEST(Screenshot, TheBigWaveIsRasterisedOnceAndNoLargerThanTheScreen) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.scene = "Pirate_Survival";
    o.bot = true;
    o.seed = 7;
    o.dataDir = dir.path().string();
    o.windowWidth = 640;
    o.windowHeight = 360;
    // The seeded bot takes a token at 39.1 s (in its third game); the wave sweeps for 1.8 s.
    for (double t : {39.2, 39.4, 39.7, 40.1, 40.6})
        o.screenshots.push_back({(dir / ("wave-" + std::to_string(t) + ".png")).string(), t});
    {
        Game game(o);
        ASSERT_TRUE(game.init());
        game.engine().log().toStderr = false;
        EXPECT_EQ(game.run(), 0);
    }
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/content/sprites/wave_ring.svg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%016llx-",
                  static_cast<unsigned long long>(SpriteRasterCache::hash(bytes.data(), bytes.size())));
    std::vector<std::string> rings;
    for (auto& entry : std::filesystem::directory_iterator(dir / "sprite-cache"))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) rings.push_back(entry.path().filename());
    ASSERT_EQ(rings.size(), 1u) << "one raster of the ring, for its largest pose";
    EXPECT_EQ(rings[0], std::string(prefix) + "640x640.raster") << "as large as the screen is wide";
}

TEST(Screenshot, SandboxButtonGrowsTheTokenWhenClicked) {
    TempDir dir;
    // The unnamed stream closes at the end of the statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(dir / "input.txt") << "0.2 click \"Canvas/Grow Button\"\n";
    Options o = sandboxRun(dir);
    o.inputFile = (dir / "input.txt").string();
    // Thirty frames are half a second at 60 a second, well past the click at 0.2 s.
    o.frames = 30;
    Game game(o);
    ASSERT_TRUE(game.init());
    game.engine().log().toStderr = false;
    // Looked up after init, which has loaded the scene, and read again after the run to see the
    // same object change.
    auto* token = game.engine().scene().findPath("Canvas/Token")->getComponent<RectTransform>();
    EXPECT_EQ(token->sizeDelta, (Vec2{96, 96}));
    game.run();
    EXPECT_EQ(token->sizeDelta, (Vec2{256, 256})) << "the token takes its sprite's own size";
}

// The stand-in advertisement over the main menu: its picture with the close mark, and the word
// "Advertisement" on a plate in its top-left corner (a picture can draw no text of its own).
TEST(Screenshot, TheStandInAdvertisementSaysWhatItIsAndShowsItsCloseMark) {
    const std::string reference = std::string(GAME_SOURCE_DIR) + "/tests/app/pictures/house_ad_640x360.png";
    TempDir dir;
    std::ofstream(dir / "input.txt") << "0.2 call Ads ShowInterstitial\n";
    Options o;
    o.headless = true;
    o.scene = "Principal_Menu";
    o.dataDir = dir.path().string();
    o.inputFile = (dir / "input.txt").string();
    o.windowWidth = 640;
    o.windowHeight = 360;
    std::string shot = (dir / "ad.png").string();
    o.screenshots = {{shot, 1.2}};
    {
        Game game(o);
        ASSERT_TRUE(game.init());
        game.engine().log().toStderr = false;
        EXPECT_EQ(game.run(), 0);
    }
    if (std::getenv("GAME_UPDATE_PICTURES"))
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
    auto diff = SdlPlatform::pictureDifference(shot, reference);
    ASSERT_TRUE(diff) << diff.error();
    EXPECT_LE(*diff, 8) << "compare " << shot << " with " << reference;
}

TEST(Screenshot, CommandLineTakesRepeatedScreenshotsAndRefusesBadOnes) {
    auto o = parseCommandLine({"--screenshot", "a.png@0", "--screenshot", "shots/b@2.png@2.5"});
    ASSERT_TRUE(o) << o.error();
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[1].file, "shots/b@2.png");
    EXPECT_DOUBLE_EQ(o->screenshots[1].seconds, 2.5);
    // In turn: no time, no file name, a negative time, a time that is no number, and one that is
    // not finite.
    for (const char* bad : {"a.png", "@1", "a.png@-1", "a.png@x", "a.png@inf"})
        EXPECT_FALSE(parseCommandLine({"--screenshot", bad})) << bad;
    EXPECT_FALSE(parseCommandLine({"--screenshot"}));
}
} // namespace
