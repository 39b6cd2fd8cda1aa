// Scroll views as a phone list feels: a fling that glides on and stops at the end, the mouse
// wheel over the view, the arrow, page, home and end keys, and the input script's wheel.
#include "engine/host/InputScript.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/ScrollRect.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
// At 1280 x 720 the 1920 x 1080 canvas scales by 2/3. The view is 600 units tall (screen y 160
// to 560) over content 6000 units tall: 3600 hidden pixels.
struct List : testing::Test {
    std::unique_ptr<Engine> e = makeEngine();
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    static constexpr float kHidden = (6000 - 600) * 2.0f / 3;
    static constexpr Vec2 kInside{640, 360}, kOutside{640, 650};

    void SetUp() override {
        e->screen().setWindowSize(1280, 720);
        loadScene(*e, [&](Scene& s) {
            GameObject* canvas = s.createObject("Canvas");
            canvas->addComponent<Canvas>();
            canvas->addComponent<RectTransform>();
            GameObject* view = s.createObject("View", canvas);
            view->addComponent<RectTransform>()->sizeDelta = {800, 600};
            view->addComponent<Image>(); // takes the pointer between rows
            view->addComponent<Mask>();
            GameObject* c = s.createObject("Content", view);
            content = c->addComponent<RectTransform>();
            content->anchorMin = {0, 1};
            content->anchorMax = {1, 1};
            content->pivot = {0.5f, 1};
            content->sizeDelta = {0, 6000};
            scroll = view->addComponent<ScrollRect>();
            scroll->content = content;
        });
        e->frame();
    }
    float v() const { return scroll->verticalNormalizedPosition(); }
    // How far the view went down from the top, in screen pixels.
    float down() const { return (1 - v()) * kHidden; }
    void frames(int n) { e->runFrames(static_cast<uint64_t>(n)); }
    // A finger drags the content up by `step` pixels a frame for `n` frames, then lifts.
    void fling(float step, int n) {
        Vec2 p = kInside;
        e->input().pointerDown(p, 1);
        frames(1);
        for (int i = 0; i < n; ++i) {
            p = p + Vec2{0, step};
            e->input().pointerMove(p, 1);
            frames(1);
        }
        e->input().pointerUp(p, 1);
        frames(1);
    }
};

TEST_F(List, WithoutInertiaTheContentStopsWithTheFinger) {
    fling(30, 6); // the first 10 pixels pass the threshold
    float atRelease = down();
    EXPECT_NEAR(atRelease, 150, 0.5f);
    frames(30);
    EXPECT_EQ(down(), atRelease);
}

TEST_F(List, AFlingGlidesOnSlowsDownAndStopsAtTheEnd) {
    scroll->inertia = true;
    fling(30, 6);
    float atRelease = down();
    frames(6);
    float early = down() - atRelease;
    frames(6);
    float later = down() - atRelease - early;
    EXPECT_GT(early, 100) << "it glides on at the finger's speed, about 1800 pixels a second";
    EXPECT_LT(later, early) << "and slows down";
    frames(600);
    EXPECT_EQ(scroll->velocity(), Vec2{}) << "and comes to rest";
    float rest = down();
    EXPECT_NEAR(rest - atRelease, 1800 / -std::log(0.135f), 120) << "after about speed / -ln(rate) pixels";

    // A hard fling towards the end stops there without bouncing past it.
    fling(200, 6);
    frames(120);
    EXPECT_EQ(v(), 0.0f);
    EXPECT_EQ(scroll->velocity(), Vec2{});

    // A finger that holds still before lifting throws nothing.
    Vec2 p = kInside;
    e->input().pointerDown(p, 1);
    frames(1);
    e->input().pointerMove(p - Vec2{0, 60}, 1);
    frames(1);
    frames(20);
    e->input().pointerUp(p - Vec2{0, 60}, 1);
    frames(2);
    float held = down();
    frames(30);
    EXPECT_NEAR(down(), held, 1.0f);
}

TEST_F(List, TheWheelOverTheViewScrollsItByItsSensitivity) {
    e->input().pointerMove(kInside);
    e->input().wheel({0, -3}); // three notches towards the player: further down the list
    frames(1);
    EXPECT_NEAR(down(), 3 * 120 * 2.0f / 3, 0.5f);
    e->input().wheel({0, 1});
    frames(1);
    EXPECT_NEAR(down(), 2 * 120 * 2.0f / 3, 0.5f);

    e->input().pointerMove(kOutside); // not over the view: nothing moves
    e->input().wheel({0, -5});
    frames(1);
    EXPECT_NEAR(down(), 2 * 120 * 2.0f / 3, 0.5f);

    // With inertia a notch glides the same distance instead of jumping.
    scroll->inertia = true;
    e->input().pointerMove(kInside);
    e->input().wheel({0, -1});
    frames(2);
    EXPECT_LT(down(), 3 * 80.0f);
    frames(300);
    EXPECT_NEAR(down(), 3 * 80.0f, 2.0f);
}

TEST_F(List, ArrowPageHomeAndEndKeysScrollWhenAllowed) {
    auto press = [&](const char* key, int heldFrames = 1) {
        e->input().key(key, true);
        frames(heldFrames);
        e->input().key(key, false);
        frames(1);
    };
    press("down");
    EXPECT_EQ(v(), 1.0f) << "keys are off unless the view asks for them";

    scroll->arrowKeys = true;
    press("down");
    EXPECT_NEAR(down(), 80, 0.5f); // one step: 120 units
    press("down", 60);             // held a second: the press, then a step every tenth after 0.35 s
    EXPECT_NEAR(down(), 80 + 80 * 8, 0.5f);
    press("up");
    EXPECT_NEAR(down(), 80 * 8, 0.5f);
    press("pagedown");
    EXPECT_NEAR(down(), 80 * 8 + 400 * 0.9f, 0.5f);
    press("pageup");
    EXPECT_NEAR(down(), 80 * 8, 0.5f);
    press("end");
    EXPECT_EQ(v(), 0.0f);
    press("home");
    EXPECT_EQ(v(), 1.0f);
}

TEST(InputScriptWheel, ParsesAndTurnsTheWheelWhereThePointerGoes) {
    auto ok = InputScript::parse("1 wheel 640 360 -2.5\n");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->at(0).kind, ScriptEvent::Kind::Wheel);
    EXPECT_EQ(ok->at(0).notches, -2.5f);
    for (const char* bad :
         {"1 wheel 640 360", "1 wheel 640 360 x", "1 wheel 640 360 1 2", "1 wheel 1 1 5000"})
        EXPECT_FALSE(InputScript::parse(bad)) << bad;

    auto e = makeEngine();
    auto events = InputScript::parse("0 wheel 100 200 3\n");
    e->addSystem(std::make_unique<InputScript>(std::move(events.value()), 1280, 720));
    loadScene(*e, [](Scene&) {});
    e->frame();
    EXPECT_EQ(e->input().mouseScrollDelta(), (Vec2{0, 3}));
    EXPECT_EQ(e->input().mousePosition(), (Vec2{100, 520})); // window pixels from the top-left
    e->frame();
    EXPECT_EQ(e->input().mouseScrollDelta(), Vec2{}) << "a turn lasts one frame";
}
} // namespace
