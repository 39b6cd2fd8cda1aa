// Moving between scenes: the loading bar, the menu music and the restart, on real scene files.
#include "app/Game.h"
#include "engine/media/AudioSystem.h"
#include "engine/ui/Image.h"
#include "shell/LoadSceneScript.h"
#include "shell/Non_Stop_Music.h"
#include "shell/RestartLevel.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
// A menu with the music object, a loader and its loading screen (third child: the bar).
std::string menu(const std::string& extra = "") {
    // The order of Loading's children matters, since the bar is found by its place and not by its
    // name. Loading starts inactive, so a test can see it appear. As extra follows the last
    // object, it must be empty or begin with a comma.
    return R"({ "objects": [
      { "name": "Music", "components": [ { "type": "Non_Stop_Music" } ] },
      { "name": "Loader", "components": [ { "type": "LoadSceneScript", "loadingScreen": "Loading" } ] },
      { "name": "Loading", "active": false, "children": [ { "name": "Back" }, { "name": "Frame" },
        { "name": "Bar", "components": [ { "type": "Image", "fillAmount": 0 } ] } ] },
      { "name": "Replay", "components": [ { "type": "RestartLevel" } ] })" +
           extra + " ] }";
}

// Writes down the bar's fill at the end of every frame, after the loading sequence has run.
struct FillProbe : Behaviour {
    // Not owned. It must be set before the probe's first lateUpdate(), and the vector must live as
    // long as the probe runs.
    std::vector<float>* out = nullptr;
    void lateUpdate() override { out->push_back(gameObject().getComponent<Image>()->fillAmount()); }
};

struct SceneFlow : testing::Test {
    TempDir dir;
    std::unique_ptr<Engine> e;
    void SetUp() override {
        std::filesystem::create_directories(dir / "scenes");
        for (const char* m : {"Principal_Menu", "Play_Menu", "High_Scores"})
            write(m, menu());
        write("Pirate_Survival",
              menu(R"(, { "name": "Audio", "components": [ { "type": "Enable_Audio" } ] })"));
        write("Cannon_Copters", menu());
        EngineConfig cfg;
        cfg.contentRoot = dir.path();
        e = makeEngine(cfg);
        Game::registerTypes(e->registry());
        ASSERT_TRUE(e->scenes().loadNow("Principal_Menu"));
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "scenes" / (name + ".json")) << text;
    }
    LoadSceneScript& loader() { return *e->scene().findPath("Loader")->getComponent<LoadSceneScript>(); }
};

TEST_F(SceneFlow, TheBarFillsWithTheLoadAndTheSceneComesInWhenItIsFull) {
    std::vector<float> fills;
    // The bar's parent is still inactive here. LoadScene() activates it before the first frame,
    // which is why the probe records one value for each frame counted below.
    e->scene().findPath("Loading/Bar")->addComponent<FillProbe>()->out = &fills;
    loader().LoadScene("Play_Menu");
    loader().LoadScene("High_Scores"); // a second tap on the same instance is ignored
    EXPECT_TRUE(e->scene().findPath("Loading")->activeSelf());
    int frames = 0;
    // The limit of 120 frames makes a load that never finishes fail the test instead of hanging
    // it.
    while (e->scenes().activeSceneName() == "Principal_Menu" && frames < 120) {
        e->runFrames(1);
        ++frames;
    }
    EXPECT_EQ(e->scenes().activeSceneName(), "Play_Menu");
    // The scene is ready before the 0.3 s wait ends: the first check after it shows a full bar
    // and lets the scene in, in that same frame: frame 18 at 60 frames a second, t = 0.3.
    EXPECT_EQ(frames, 18);
    // The size is asserted first because the next two lines index into the vector. Entry 16 is
    // frame 17, still inside the wait with an empty bar; entry 17 is frame 18, where the bar is
    // full.
    ASSERT_EQ(fills.size(), 18u);
    EXPECT_EQ(fills[16], 0.0f);
    EXPECT_EQ(fills[17], 1.0f);
    // The menu from SetUp and Play_Menu make 2. A third load would mean that the ignored tap had
    // got through.
    EXPECT_EQ(e->scenes().loadCount(), 2);
}

TEST_F(SceneFlow, AFrozenTimeScaleIsSetBackAndAHalfScaleIsLeftAlone) {
    e->time().setTimeScale(0);
    e->audio().setPaused(true);
    loader().LoadScene("Play_Menu");
    // Checked before any frame runs: the wait is counted in game time, so with the scale left at 0
    // it would never end.
    EXPECT_EQ(e->time().timeScale(), 1.0f);
    EXPECT_FALSE(e->audio().paused());
    e->runFrames(60);
    EXPECT_EQ(e->scenes().activeSceneName(), "Play_Menu");

    e->time().setTimeScale(0.5f);
    loader().LoadScene("High_Scores");
    // At half scale the 0.3 s wait takes 36 frames: 30 / 60 * 0.5 = 0.25 s has passed here, and
    // the further 60 frames bring it to 0.75 s.
    e->runFrames(30); // 0.25 s of game time: still inside the 0.3 s wait
    EXPECT_EQ(e->scenes().activeSceneName(), "Play_Menu");
    EXPECT_EQ(e->time().timeScale(), 0.5f);
    e->runFrames(60);
    EXPECT_EQ(e->scenes().activeSceneName(), "High_Scores");
}

TEST_F(SceneFlow, AnUnknownSceneIsLoggedAndTheMenuStaysUsable) {
    loader().LoadScene("Nowhere");
    e->runFrames(30);
    EXPECT_EQ(e->scenes().activeSceneName(), "Principal_Menu");
    EXPECT_FALSE(e->scene().findPath("Loading")->activeSelf());
    // oneTime is what makes the loader ignore a second tap. Unless it went back to 0 after a
    // failed load, the menu's buttons would stay dead.
    EXPECT_EQ(loader().oneTime, 0);
    EXPECT_EQ(e->log().errorCount(), 1);
}

// Broken scenes a menu button may lead to: each load ends as failed with one line naming the
// file, the loading screen goes away and the menu loads the next scene the player picks.
struct BrokenTarget {
    const char* name;
    const char* scene;
    const char* template_;                   // templates/Part.json, when the case needs one
    const char* file = "scenes/Broken.json"; // the file the line names
};

// The fixture's SetUp still runs, so each case begins in a working Principal_Menu with a fresh
// log.
class BrokenTargets : public SceneFlow, public testing::WithParamInterface<BrokenTarget> {};

TEST_P(BrokenTargets, EndTheLoadAsFailedWithOneLineAndTheMenuStaysUsable) {
    std::filesystem::create_directories(dir / "templates");
    if (GetParam().template_) std::ofstream(dir / "templates" / "Part.json") << GetParam().template_;
    write("Broken", GetParam().scene);
    std::vector<std::string> lines;
    // Only errors are collected, so information and warning lines do not count towards the one
    // line expected.
    e->log().onLine = [&](Log::Level l, const std::string& t) {
        if (l == Log::Level::Error) lines.push_back(t);
    };
    loader().LoadScene("Broken");
    // 60 frames are one second, well past the 0.3 s wait, so a load that was going to bring the
    // scene in would have done so.
    e->runFrames(60);
    EXPECT_EQ(e->scenes().activeSceneName(), "Principal_Menu");
    EXPECT_FALSE(e->scene().findPath("Loading")->activeSelf());
    EXPECT_EQ(loader().oneTime, 0);
    // This must stop the test when no line was logged, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(GetParam().file), std::string::npos) << lines[0];
    // The same loader is used again, which works only if the failed load released it.
    loader().LoadScene("Play_Menu");
    e->runFrames(60);
    EXPECT_EQ(e->scenes().activeSceneName(), "Play_Menu");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTargets,
    testing::Values(
        BrokenTarget{"MissingTemplate", R"({ "objects": [ { "name": "A", "use": "Nowhere" } ] })", nullptr},
        BrokenTarget{
            "MissingSprite",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Image", "sprite": "nope" } ] } ] })",
            nullptr},
        BrokenTarget{
            "MissingSound",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "AudioSource", "clip": "nope" } ] } ] })",
            nullptr},
        BrokenTarget{"Cycle", R"({ "objects": [ { "name": "A", "use": "Part" } ] })",
                     R"({ "name": "Part", "children": [ { "name": "Again", "use": "Part" } ] })",
                     "templates/Part.json"},
        BrokenTarget{"WrongType", R"({ "objects": [ { "name": "A", "active": "yes" } ] })", nullptr},
        BrokenTarget{"HugeNumber", R"({ "objects": [ { "name": "A", "position": [1e400, 0, 0] } ] })",
                     nullptr},
        BrokenTarget{"NotANumber", R"({ "objects": [ { "name": "A", "position": [NaN, 0, 0] } ] })", nullptr},
        BrokenTarget{
            "OutsideTheFolder",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Image", "sprite": "../x" } ] } ] })",
            nullptr},
        BrokenTarget{
            "AbsoluteName",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Image", "sprite": "/etc/hostname" } ] } ] })",
            nullptr},
        BrokenTarget{"BrokenTemplate", R"({ "objects": [ { "name": "A", "use": "Part" } ] })",
                     R"({ "name": "Part", "components": [ { "type": "Nothing" } ] })",
                     "templates/Part.json"}),
    [](const testing::TestParamInfo<BrokenTarget>& i) { return std::string(i.param.name); });

TEST_F(SceneFlow, TheMenuMusicPlaysOnAcrossMenusAndStopsInAGame) {
    // The Ref turns false once its object is destroyed, so the test can follow this very object
    // through the scene changes.
    Ref<Non_Stop_Music> first(Non_Stop_Music::Instance());
    ASSERT_TRUE(first);
    for (const char* next : {"Play_Menu", "High_Scores", "Principal_Menu"}) {
        // The scene is requested from the engine directly, without the loader and its wait, so two
        // frames are enough.
        e->scenes().loadScene(next);
        e->runFrames(2);
        EXPECT_EQ(Non_Stop_Music::Instance(), first.get()) << next;
        // Each menu file brings a Music object of its own. One left means that the newcomer gave
        // way to the one already playing.
        EXPECT_EQ(e->scene().findObjectsOfType<Non_Stop_Music>().size(), 1u) << next;
    }
    e->scenes().loadScene("Pirate_Survival");
    e->runFrames(2);
    // Two separate facts: the object itself is gone, and the static instance no longer points to
    // it.
    EXPECT_FALSE(first);
    EXPECT_EQ(Non_Stop_Music::Instance(), nullptr);
    e->scenes().loadScene("Play_Menu");
    e->runFrames(1);
    EXPECT_NE(Non_Stop_Music::Instance(), nullptr); // started anew
}

TEST_F(SceneFlow, ARestartReloadsOnceAndClearsTheDuelFlagsOnlyInTheDuel) {
    for (const char* scene : {"Pirate_Survival", "Cannon_Copters"}) {
        e->scenes().loadScene(scene);
        e->runFrames(1);
        // The same values are stored before both restarts. Afterwards Cannon_Copters must show 0
        // and 0, while Pirate_Survival keeps 1 and 3.
        e->prefs().setInt("oneTimeRuvo", 1);
        e->prefs().setInt("isTie", 3);
        e->time().setTimeScale(0);
        // The pointer belongs to the scene about to be replaced, so it is used only before the
        // frames that reload it.
        RestartLevel* r = e->scene().findPath("Replay")->getComponent<RestartLevel>();
        r->restart();
        r->restart(); // quick second tap
        EXPECT_EQ(e->time().timeScale(), 1.0f);
        // Read after both taps and still one short of the result: restart() only schedules the
        // reload, and the frames below carry it out.
        int before = e->scenes().loadCount();
        e->runFrames(25); // 0.42 s
        EXPECT_EQ(e->scenes().loadCount(), before + 1) << scene;
        // In all 55 frames, about 0.92 s, have passed by now, time enough for a reload started by
        // the second tap to show up in the count.
        e->runFrames(30);
        EXPECT_EQ(e->scenes().loadCount(), before + 1) << scene;
        bool duel = std::string(scene) == "Cannon_Copters";
        EXPECT_EQ(e->prefs().getInt("oneTimeRuvo"), duel ? 0 : 1) << scene;
        EXPECT_EQ(e->prefs().getInt("isTie"), duel ? 0 : 3) << scene;
    }
}
} // namespace
