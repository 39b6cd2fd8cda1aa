// A new scene's pictures are made on workers before its first frame: that frame, and opening a
// panel of it that was hidden, rasterise nothing more.
#include "app/CommandLine.h"
#include "app/Game.h"
#include "engine/internal/sdl/SdlSceneDrawer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
TEST(PreparedPictures, ASceneDrawnAfterItsPicturesWereMadeRasterisesNothing) {
    TempDir dir;
    Options o;
    o.headless = true;
    o.scene = "Play_Menu";
    o.dataDir = dir.path().string();
    o.frames = 2;
    Game game(o);
    ASSERT_TRUE(game.init());
    game.engine().log().toStderr = false;
    ASSERT_EQ(game.run(), 0);
    Scene& scene = game.engine().scene();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    {
        SdlSceneDrawer drawer(renderer, game.engine().log());
        ASSERT_TRUE(drawer.prepare(scene, 640, 360));
        EXPECT_EQ(drawer.textures().rasterised(), 0) << "made on workers, not in the frame";
        for (int i = 0; i < 500 && drawer.preparing(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(drawer.preparing());
        const int made = drawer.textures().rasterised();
        EXPECT_GT(made, 5);
        drawer.draw(scene, 640, 360);
        EXPECT_EQ(drawer.textures().rasterised(), made) << "the frame found every picture made";
        // The level panel and the loading screen were hidden: their pictures were made too.
        GameObject* panel = scene.findPath("Canvas/Difficulty");
        GameObject* loading = scene.findPath("Canvas/Loading");
        ASSERT_TRUE(panel && loading);
        panel->setActive(true);
        loading->setActive(true);
        drawer.draw(scene, 640, 360);
        EXPECT_EQ(drawer.textures().rasterised(), made) << "opening a panel rasterises nothing";
        EXPECT_FALSE(drawer.prepare(scene, 640, 360)) << "nothing left to make";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
} // namespace
