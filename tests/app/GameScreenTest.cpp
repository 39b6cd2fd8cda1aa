// The runner's input script reaches screen buttons through the game's own set-up.
#include "app/Game.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInterface.h"

#include "engine/internal/BoundCall.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
// Stands in for real button targets: the three BoundCalls given to each button below end in hit,
// which keeps the strings in call order. Taps is a component so that a call can find it through
// its game object.
struct Taps : Behaviour {
    std::vector<std::string> calls;
    void hit(const std::string& what) { calls.push_back(what); }
    // The op name is what a BoundCall looks up, so it has to stay equal to the "hit" in the calls
    // below.
    static void describe(Describe<Taps>& d) { d.name("Taps").op("hit", &Taps::hit); }
};

TEST(GameScreen, InputScriptClicksPressesAndKeysReachButtons) {
    TempDir dir;
    {
        std::ofstream f(dir / "input.txt");
        // The key name is quoted because it holds a space; the paths are object names from the
        // canvas down.
        f << "0.1 click Canvas/Start\n0.2 press Canvas/Fire\n0.4 release Canvas/Fire\n"
             "0.5 key \"right shift\" down\n0.6 key \"right shift\" up\n";
    }
    Options o;
    o.headless = true;
    o.inputFile = (dir / "input.txt").string();
    o.dataDir = dir.path().string();
    o.windowWidth = 800;
    o.windowHeight = 450;
    Game game(o);
    ASSERT_TRUE(game.init());
    Engine& e = game.engine();
    e.log().toStderr = false;
    EXPECT_EQ(e.screen().size(), (Vec2{800, 450})) << "the window size reaches the screen";

    Taps* taps = nullptr;
    // The builder runs when the scene is loaded, so taps stays null until loadNow has returned.
    e.scenes().add("Buttons", [&](Scene& s) {
        taps = s.createObject("Taps")->addComponent<Taps>();
        GameObject* canvas = s.createObject("Canvas");
        canvas->addComponent<Canvas>();
        auto add = [&](const char* name, Vec2 pos, const char* action) {
            GameObject* g = s.createObject(name, canvas);
            g->addComponent<RectTransform>()->setAnchoredPosition(pos);
            g->addComponent<Image>();
            auto b = g->addComponent<Button>();
            b->action = action;
            std::string n = name;
            b->onPress = {BoundCall{&taps->gameObject(), "hit", "press " + n}};
            b->onRelease = {BoundCall{&taps->gameObject(), "hit", "release " + n}};
            b->onClick = {BoundCall{&taps->gameObject(), "hit", "click " + n}};
        };
        add("Start", {0, 300}, "");
        add("Fire", {700, -400}, "fire_right");
    });
    ASSERT_TRUE(e.scenes().loadNow("Buttons"));
    // At 60 frames a second 45 frames last 0.75 s, which leaves room after the last script line at
    // 0.6 s.
    e.runFrames(45);
    // The three groups come from the click line, the press and release lines, and the right shift
    // key, which reaches Fire through its fire_right action.
    EXPECT_EQ(taps->calls, (std::vector<std::string>{"press Start", "release Start", "click Start",
                                                     "press Fire", "release Fire", "click Fire", "press Fire",
                                                     "release Fire", "click Fire"}));
}
} // namespace
