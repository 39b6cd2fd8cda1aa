// The real high-score screen's arrows at the two ends of the list, reached as a player reaches
// them: End and Home, a drag past the end, and a fling that glides into it.
#include "engine/ui/Image.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/ScrollRect.h"
#include "scores/LeaderBoard.h"
#include "support/ScriptedGame.h"

#include <gtest/gtest.h>

namespace {
struct HighScoresArrows : testing::Test, ScriptedGame {
    void SetUp() override {
        LeaderBoard::reset();
        ASSERT_TRUE(start("", "High_Scores"));
        e().runFrames(2);
    }
    void TearDown() override { LeaderBoard::reset(); }
    float alpha(const char* arrow) {
        return find(std::string("Canvas/Scores/") + arrow)->getComponent<Image>()->color.a;
    }
    float position() {
        return find("Canvas/Scores/List")->getComponent<ScrollRect>()->normalizedPosition().y;
    }
    void key(const char* name) {
        e().input().key(name, true);
        e().frame();
        e().input().key(name, false);
        e().runFrames(2);
    }
    // A finger drags the list by `dy` screen pixels (up is positive) over `frames` frames.
    void drag(float dy, int frames, bool holdAtTheEnd) {
        Vec2 at = *e().screen().centreOf(*find("Canvas/Scores/List"));
        e().input().pointerDown(at, 1);
        e().frame();
        for (int i = 1; i <= frames; ++i) {
            e().input().pointerMove(at + Vec2{0, dy * static_cast<float>(i) / static_cast<float>(frames)}, 1);
            e().frame();
        }
        if (holdAtTheEnd) e().runFrames(10);
        e().input().pointerUp(at + Vec2{0, dy}, 1);
        e().runFrames(3 * 60); // any glide runs out
    }
    void expectBottomEnd() {
        EXPECT_EQ(position(), 0);
        EXPECT_FLOAT_EQ(alpha("Top Arrow"), 0.7f);
        EXPECT_FLOAT_EQ(alpha("Bottom Arrow"), 0.3f);
    }
    void expectTopEnd() {
        EXPECT_EQ(position(), 1);
        EXPECT_FLOAT_EQ(alpha("Top Arrow"), 0.3f);
        EXPECT_FLOAT_EQ(alpha("Bottom Arrow"), 0.7f);
    }
};

TEST_F(HighScoresArrows, EndAndHomeShowTheEndsStates) {
    key("end");
    expectBottomEnd();
    key("home");
    expectTopEnd();
    key("pagedown");
    e().runFrames(60);
    EXPECT_FLOAT_EQ(alpha("Bottom Arrow"), 0.7f);
    key("end");
    expectBottomEnd();
}

TEST_F(HighScoresArrows, ADragOrAFlingIntoAnEndShowsThatEndsState) {
    drag(9000, 30, true); // held past the bottom end
    expectBottomEnd();
    drag(-9000, 30, true);
    expectTopEnd();
    drag(2500, 6, false); // flung: the glide runs into the end
    expectBottomEnd();
}
} // namespace
