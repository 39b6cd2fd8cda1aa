// The high-score list on a small screen with a real store: fifty rows 120 units apart, their
// colours and badges, "???" and "????" for an entry without a name, and the arrow hints at the
// edges of their bands, through the real scroll view.
#include "app/Game.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInterface.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "scores/FieldItem.h"
#include "scores/LeaderBoard.h"
#include "scores/ListScore.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {
// Content is anchored and pivoted at its top edge, so a greater height extends it downwards and
// row offsets count down from 0. Its height of 100 is a start value that the list replaces. The
// first pyjama colour is for ordinary rows, the next three for ranks one to three. Both arrows
// begin at alpha 0x80, which is 128 of 255.
const char* kScreen =
    R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
  { "name": "Top", "components": [ { "type": "RectTransform" }, { "type": "Image", "color": "#ff000080" } ] },
  { "name": "Bottom", "components": [ { "type": "RectTransform" }, { "type": "Image", "color": "#00ff0080" } ] },
  { "name": "List", "components": [
      { "type": "RectTransform", "sizeDelta": [1200, 700] }, { "type": "Image" }, { "type": "Mask" },
      { "type": "ScrollRect", "content": "Canvas/List/Content" },
      { "type": "ListScore", "SpawnPoint": "Canvas/List/Content", "item": { "template": "Row" },
        "topArrow": "Canvas/Top", "bottomArrow": "Canvas/Bottom", "content": "Canvas/List/Content",
        "pyjama": ["#101010", "#ffd700", "#c0c0c0", "#cd7f32"], "imagePositions": ["gold", "silver", "bronze"] } ],
    "children": [ { "name": "Content", "components": [
      { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 100] } ] } ] } ] } ] })";

// The order of the children matters: the test picks Background as child 0 and Badge as child 2.
// The z of 5 is there to show that placing a row changes its x and y but keeps its depth.
const char* kRow = R"({ "name": "Row", "position": [0, 0, 5], "components": [
    { "type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [1100, 110] },
    { "type": "FieldItem", "playerPosition": "Row/Rank", "playerName": "Row/Name", "playerPoints": "Row/Points" } ],
  "children": [
    { "name": "Background", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
    { "name": "Rank", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
    { "name": "Badge", "active": false, "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
    { "name": "Name", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
    { "name": "Points", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] })";

struct HighScoreList : testing::Test {
    TempDir content;
    TempDir data;
    std::unique_ptr<Engine> e;
    std::vector<std::string> errors;

    void SetUp() override {
        content.write("scenes/Scores.json", kScreen);
        content.write("templates/Row.json", kRow);
        for (const char* s : {"gold", "silver", "bronze"})
            content.sprite(s);
        EngineConfig cfg;
        cfg.contentRoot = content.path();
        e = makeEngine(cfg);
        Game::registerTypes(e->registry());
        e->screen().setWindowSize(1280, 720);
        e->log().onLine = [this](Log::Level l, const std::string& t) {
            if (l == Log::Level::Error) errors.push_back(t);
        };
        ASSERT_TRUE(e->prefs().open(data / "prefs.sqlite3", &e->log()));
    }
    void TearDown() override { EXPECT_TRUE(errors.empty()) << errors.front(); }
    void show() {
        ASSERT_TRUE(e->scenes().loadNow("Scores")) << (errors.empty() ? "" : errors[0]);
        e->runFrames(2);
    }
    GameObject* row(int i) {
        return e->scene().findPath("Canvas/List/Content")->child(static_cast<size_t>(i));
    }
    std::string text(int i, const char* child) {
        return row(i)->findChild(child)->getComponent<Text>()->text;
    }
    float alpha(const char* arrow) {
        return e->scene().findPath(std::string("Canvas/") + arrow)->getComponent<Image>()->color.a;
    }
    ScrollRect& scroll() { return *e->scene().findPath("Canvas/List")->getComponent<ScrollRect>(); }
};

TEST_F(HighScoreList, FiftyRowsWithTheirRanksOffsetsColoursAndBadges) {
    // 99 beats 40, so these take indexes 0 and 1, and the other 48 rows come from placeholders.
    // That gives all three kinds of row in one screen.
    LeaderBoard::Record(e->prefs(), "ABC", 99, "2");
    LeaderBoard::Record(e->prefs(), "", 40, "1"); // a name left empty by hand
    show();
    GameObject* rows = e->scene().findPath("Canvas/List/Content");
    // An ASSERT, because the loop below reaches for fifty children and cannot go on with fewer.
    ASSERT_EQ(rows->childCount(), 50u);
    // Fifty rows at 120 units make 6000, plus 25. The last row starts at 20 + 49 * 120 = 5900 and
    // is 110 high, so it ends at 6010, inside the content.
    EXPECT_EQ(rows->getComponent<RectTransform>()->sizeDelta, (Vec2{0, 6025}));
    const Color pyjama[] = {Color(16 / 255.f, 16 / 255.f, 16 / 255.f), Color(1, 215 / 255.f, 0),
                            Color(192 / 255.f, 192 / 255.f, 192 / 255.f),
                            Color(205 / 255.f, 127 / 255.f, 50 / 255.f)};
    const char* badges[] = {"gold", "silver", "bronze"};
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(i)->localPosition(), (Vec3{0, -20.0f - 120.0f * static_cast<float>(i), 5}));
        EXPECT_EQ(text(i, "Rank"), std::to_string(i + 1));
        Color c = row(i)->child(0)->getComponent<Image>()->color;
        // The colours are shifted by one against the ranks: index 0 gets pyjama[1], the gold one,
        // index 2 gets pyjama[3], and from index 3 on it is pyjama[0].
        Color want = pyjama[i < 3 ? i + 1 : 0];
        // The tolerance is finer than one step of an 8-bit channel, about 0.0039, so a colour that
        // is off by a single step still fails.
        EXPECT_NEAR(c.r, want.r, 1e-3f);
        EXPECT_NEAR(c.g, want.g, 1e-3f);
        EXPECT_NEAR(c.b, want.b, 1e-3f);
        GameObject* badge = row(i)->child(2);
        // The template has the badge switched off, so the list must turn it on for the first three
        // rows and leave it alone in the rest.
        EXPECT_EQ(badge->activeSelf(), i < 3);
        if (i < 3) {
            EXPECT_EQ(badge->getComponent<Image>()->sprite->name(), badges[i]);
        }
    }
    EXPECT_EQ(text(0, "Name"), "ABC");
    EXPECT_EQ(text(0, "Points"), "99");
    EXPECT_EQ(text(1, "Name"), "???"); // no name: both texts stand in
    EXPECT_EQ(text(1, "Points"), "????");
    EXPECT_EQ(text(2, "Name"), "???"); // a placeholder's own name, and its score
    EXPECT_EQ(text(2, "Points"), "0");
    EXPECT_EQ(e->prefs().getString("leaderboard[1].name", "absent"), ""); // the screen records nothing
}

TEST_F(HighScoreList, TheArrowsFollowTheScrollPositionByBands) {
    show();
    EXPECT_FLOAT_EQ(alpha("Top"), 128 / 255.f) << "before any scroll change: as the scene set them";
    struct Case {
        float v, top, bottom;
    };
    // No opacity is negative, so -1 cannot be mistaken for an expected value.
    const float kept = -1; // unchanged from the case before
    // Above 0.95 the top arrow fades to 0.3, with 0.95 itself still outside that band. From just
    // over 0.02 up to 0.95 both arrows are at 0.7, and at 0 the bottom one fades. 0.01 and 0.02
    // change nothing, so those cases must follow the one at 0, whose values they inherit.
    const Case cases[] = {
        {0.5f, 0.7f, 0.7f},  {0.95f, 0.7f, 0.7f},   {0.951f, 0.3f, 0.7f}, {1, 0.3f, 0.7f},
        {0.03f, 0.7f, 0.7f}, {0.0201f, 0.7f, 0.7f}, {0, 0.7f, 0.3f},      {0.01f, kept, kept},
        {0.02f, kept, kept}, {-0.5f, 0.7f, 0.3f}, // arrows() itself takes any value
    };
    // These carry the expected opacities from case to case, which is what a kept case is compared
    // with.
    float top = alpha("Top"), bottom = alpha("Bottom");
    ListScore& list = *e->scene().findPath("Canvas/List")->getComponent<ListScore>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        list.arrows({0, c.v});
        if (c.top != kept) {
            top = c.top;
            bottom = c.bottom;
        }
        EXPECT_FLOAT_EQ(alpha("Top"), top);
        EXPECT_FLOAT_EQ(alpha("Bottom"), bottom);
    }
    Color t = e->scene().findPath("Canvas/Top")->getComponent<Image>()->color;
    // Alpha is replaced by 1 on both sides, so only red, green and blue are compared with the
    // scene's #ff0000.
    EXPECT_EQ((Color{t.r, t.g, t.b, 1}), (Color{1, 0, 0, 1})) << "only the opacity changes";

    // Through the scroll view: to the very bottom, then just above it.
    scroll().setVerticalNormalizedPosition(1);
    e->runFrames(1);
    // Coming from 1, this is a real change of position, which the scroll view passes on to the
    // list during the next frame.
    scroll().setVerticalNormalizedPosition(0);
    e->runFrames(1);
    EXPECT_FLOAT_EQ(alpha("Top"), 0.7f);
    EXPECT_FLOAT_EQ(alpha("Bottom"), 0.3f);
    // 0.015 lies between 0 and 0.02, where nothing changes, so the bottom arrow stays faded from
    // the step before instead of returning to 0.7.
    scroll().setVerticalNormalizedPosition(0.015f);
    e->runFrames(1);
    EXPECT_FLOAT_EQ(alpha("Bottom"), 0.3f);
}
} // namespace
