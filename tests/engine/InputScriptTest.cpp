// The runner's input scripts: parsing with line numbers, and playing through the input service.
#include "engine/host/InputScript.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
TEST(InputScriptParse, RefusesBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* message; // part of the error
    };
    for (const Case& c :
         {Case{"0.5 tap 10 20\nfoo tap 1 2", "input:2:"}, Case{"1 tap 10", "input:1: expected"},
          Case{"1 jump 1 2", "unknown event \"jump\""}, Case{"1 key space sideways", "key <name>"},
          Case{"2 tap 1 1\n1 tap 1 1", "time order"}, Case{"1 down 1 2 -3", "finger"},
          Case{"1 call Menu", "<operation>"}, Case{"1 click \"Canvas/Start", "quote"},
          Case{"-1 tap 1 1", "time in seconds"}, Case{"1", "followed by an event"},
          Case{"1 tap 1e300 5", "expected"}, Case{"1e300 tap 1 1", "time in seconds"}}) {
        auto r = InputScript::parse(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << c.text << " -> " << r.error();
    }
    auto ok = InputScript::parse("# a comment\n\n0 tap 1 2 # trailing\n1.5 key \"left shift\" down\n2 call "
                                 "\"Game Zone/Pirate\" startGame\n3 press Canvas/Fire 7\n");
    ASSERT_FALSE(ok) << "press takes just a path";
    ok = InputScript::parse(
        "0 tap 1 2 # trailing\n1.5 key \"Left Shift\" down\n2 call \"Game Zone/Pirate\" go 3\n");
    ASSERT_TRUE(ok) << ok.error();
    ASSERT_EQ(ok->size(), 3u);
    EXPECT_EQ((*ok)[1].key, "left shift");
    EXPECT_EQ((*ok)[2].path, "Game Zone/Pirate");
    EXPECT_EQ((*ok)[2].arg, "3");
}

// Each note starts with the frame number. Within one frame the notes follow the order of the
// checks below, so the expected list depends on that order.
struct Watcher : Behaviour {
    std::vector<std::string> seen;
    int calls = 0;
    void update() override {
        const Input& in = scene().input();
        std::string f = std::to_string(scene().time().frameCount());
        if (in.getMouseButtonDown()) {
            Vec2 p = in.mousePosition();
            seen.push_back(f + " down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        }
        if (in.getMouseButtonUp()) seen.push_back(f + " up");
        if (in.getKeyDown("escape")) seen.push_back(f + " escape");
        for (auto& t : in.touches())
            if (t.fingerId == 2 && t.phase == TouchPhase::Began) seen.push_back(f + " finger2");
    }
    void ping(int n) { calls += n; }
    static void describe(Describe<Watcher>& d) { d.name("Watcher").op("ping", &Watcher::ping); }
};

TEST(InputScriptPlay, FeedsTapsKeysFingersAndCallsAtTheirTimes) {
    auto e = makeEngine();
    auto events =
        InputScript::parse("0.05 tap 100 20\n0.1 key escape down\n0.1 down 5 5 2\n0.2 call W ping 4\n");
    ASSERT_TRUE(events);
    e->addSystem(std::make_unique<InputScript>(std::move(events.value()), 1280, 720));
    Watcher* w = nullptr;
    loadScene(*e, [&](Scene& s) { w = s.createObject("W")->addComponent<Watcher>(); });
    e->time().setTimeScale(0); // script times keep running while the game is paused
    e->runFrames(13);
    // At 60 frames a second, 0.05 s is frame 3; window y 20 from the top is screen y 700.
    EXPECT_EQ(w->seen, (std::vector<std::string>{"3 down 100,700", "4 up", "6 escape", "6 finger2"}));
    EXPECT_EQ(w->calls, 4);
}
} // namespace

namespace {
TEST(InputScriptParse, ARecordingSaysItsSeedScreenAndStep) {
    ScriptSettings s;
    auto ok = InputScript::parse(
        "# recorded\nscene \"Play Menu\"\nseed 42\nwindow 1024x576\nstep 0.02\n0.5 down 10 20 0\n", "rec",
        &s);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->size(), 1u);
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.scene, "Play Menu");
    ASSERT_TRUE(s.window);
    EXPECT_EQ(*s.window, (std::pair{1024, 576}));
    EXPECT_EQ(s.step, 0.02);
    for (const char* bad : {"scene", "seed -1", "seed", "window 1024", "window 8x8", "step 0", "step 2 3"}) {
        auto r = InputScript::parse(bad, "rec", &s);
        EXPECT_FALSE(r) << bad;
    }
}
} // namespace
