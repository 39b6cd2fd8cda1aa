// Advertisement pacing: counted visits, check points, the advertisement's own road from request
// to close, and the game beneath it getting no input while it shows.
#include "app/Game.h"
#include "copters/Score.h"
#include "engine/internal/Trace.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "shell/LoadSceneScript.h"
#include "shell/adMobScript.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
// A scene with the advertisement object and whatever else the case needs.
std::string scene(const std::string& extra) {
    // The extra objects are spliced in right after Start, so extra must be empty or begin with a
    // comma; the comma before Ad is already part of the closing text. Ad comes last, yet the extra
    // objects may name it in their fields.
    return R"({ "objects": [
      { "name": "Start", "components": [ { "type": "initializeAdMob" } ] })" +
           extra + R"(, { "name": "Ad", "components": [ { "type": "adMobScript" } ] } ] })";
}
const char* kLoader =
    R"(, { "name": "Loader", "components": [ { "type": "LoadSceneScript", "ad": "Ad" } ] })";
const char* kVisit = R"(, { "name": "Visit", "components": [ { "type": "AddAd" } ] })";
const char* kCheck = R"(, { "name": "Check", "components": [ { "type": "ShowAd", "ad": "Ad" } ] })";

struct AdPacing : testing::Test {
    TempDir content;
    TempDir data;
    std::unique_ptr<Engine> e;
    int created = 0, shown = 0;

    void SetUp() override {
        content.sprite("house_ad");
        content.write("scenes/Visit.json", scene(kVisit));
        content.write("scenes/Check.json", scene(kCheck));
        content.write("scenes/Two_Checks.json",
                      scene(std::string(kCheck) +
                            R"(, { "name": "Ad2", "components": [ { "type": "adMobScript" } ] },
                                                         { "name": "Check2", "components": [ { "type": "ShowAd", "ad": "Ad2" } ] })"));
        for (const char* m : {"Play_Menu", "Principal_Menu", "High_Scores"})
            content.write(std::string("scenes/") + m + ".json", scene(kLoader));
        content.write("scenes/Button.json", scene(std::string(kCheck) + R"(,
          { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Under", "components": [ { "type": "RectTransform", "sizeDelta": [4000, 4000] }, { "type": "Image" },
                                               { "type": "Button", "action": "pause" } ] } ] })"));
        EngineConfig cfg;
        cfg.contentRoot = content.path();
        e = makeEngine(cfg);
        Game::registerTypes(e->registry());
        ASSERT_TRUE(e->prefs().open(data / "prefs.sqlite3", &e->log()));
        e->trace().listener = [this](const Trace::Json& j) {
            if (j.value("ev", "") != "ad") return;
            if (j.value("what", "") == "create") ++created;
            if (j.value("what", "") == "show") ++shown;
        };
    }
    void visit(const std::string& name) {
        ASSERT_TRUE(e->scenes().loadNow(name));
        e->runFrames(1); // the first frame: counting and checking happen before it
    }
    int stored() { return e->prefs().getInt("ShowAd", 0); }
};

TEST_F(AdPacing, FromAFreshInstallTheThirdCountedVisitBringsTheAdvertisement) {
    for (int i = 1; i <= 2; ++i) {
        visit("Visit");
        // Play_Menu's loader is the check point and adds nothing itself: the count is still 1,
        // then 2, after it has looked, and neither is above 2.
        visit("Play_Menu");
        EXPECT_EQ(created, 0) << "visit " << i;
        EXPECT_EQ(stored(), i);
    }
    visit("Visit");
    EXPECT_EQ(stored(), 3);
    visit("Play_Menu");
    EXPECT_EQ(created, 1);
    EXPECT_EQ(stored(), 0) << "the count starts again as soon as the advertisement is asked for";
    // The load needs some frames, so the request is seen right after the visit but the showing
    // only after this run.
    e->runFrames(40);
    EXPECT_EQ(shown, 1) << "it shows as soon as it has loaded";
    EXPECT_NE(e->ads().showing(), nullptr);
}

TEST_F(AdPacing, CheckPointsCompareAboveTwoAndOnlyThePlayMenusLoaderChecks) {
    struct Case {
        const char* scene;
        int before;
        // Requests expected from this one visit, then the count it leaves. With 2 stored, Check
        // asks for nothing and keeps 2; with 3 it asks once and leaves 0. Two_Checks with 3 also
        // asks once, because its second check already reads 0. Visit only counts, so 2 becomes 3
        // without a request.
        int requests, after;
    } cases[] = {
        {"Check", 0, 0, 0},       {"Check", 2, 0, 2},      {"Check", 3, 1, 0},
        {"Check", 7, 1, 0},       {"Play_Menu", 7, 1, 0},  {"Principal_Menu", 7, 0, 7},
        {"High_Scores", 3, 0, 3}, {"Two_Checks", 3, 1, 0}, {"Visit", 2, 0, 3},
    };
    for (const Case& c : cases) {
        // The count must be stored before the visit, since the scene reads it while it comes in.
        e->prefs().setInt("ShowAd", c.before);
        created = 0;
        visit(c.scene);
        EXPECT_EQ(created, c.requests) << c.scene << " with " << c.before;
        EXPECT_EQ(stored(), c.after) << c.scene << " with " << c.before;
    }
}

TEST_F(AdPacing, ADuelPointsPanelIsACheckPointToo) {
    e->prefs().setInt("ShowAd", 4);
    visit("Check"); // any scene with the advertisement object
    // The visit above was itself a check with 4 stored and used the count up, so it is set again
    // for the panel. The request that visit made is why the counter is zeroed below.
    e->prefs().setInt("ShowAd", 4);
    GameObject* panel = e->scene().createObject("Points");
    Score* score = panel->addComponent<Score>();
    // The panel is built in code, so the reference a scene file would fill in is set by hand.
    score->ad.reset(e->scene().findPath("Ad"));
    created = 0;
    score->ShowAd();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(stored(), 0);
    score->ShowAd();
    EXPECT_EQ(created, 1) << "the second check finds the count at 0";
}

TEST_F(AdPacing, AFailedLoadShowsNothingRetriesNothingAndLeavesTheCountAt0) {
    // This has to be set before the visit, because the request goes out during it.
    e->ads().settings.failLoads = true;
    e->prefs().setInt("ShowAd", 3);
    visit("Check");
    e->runFrames(120);
    EXPECT_EQ(shown, 0);
    // Still one request after 120 frames: a failure does not ask again, and the count it used is
    // not given back. The next advertisement needs three new counted visits.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(stored(), 0);
}

TEST_F(AdPacing, TheClosedAdvertisementIsReleased) {
    e->prefs().setInt("ShowAd", 3);
    visit("Check");
    e->runFrames(40);
    auto* ad = e->scene().findPath("Ad")->getComponent<adMobScript>();
    // The pointer is tested first, so a request that was never made fails here instead of being
    // dereferenced.
    ASSERT_TRUE(ad->interstitial && ad->interstitial->isShowing());
    EXPECT_EQ(ad->interstitialId, e->ads().settings.interstitialUnitId);
    e->input().pointerDown({10, 10});
    e->runFrames(1);
    // The press alone closes it, with no release sent. The script still holds the object, so its
    // last phase can be read after the close.
    EXPECT_EQ(ad->interstitial->phase(), InterstitialAd::Phase::Destroyed);
}

// A player who leaves the scene before the advertisement has loaded still gets it (the counter
// was reset for it) in the next scene, and it is released when closed there.
TEST_F(AdPacing, AnAdvertisementRequestedJustBeforeTheSceneIsLeftShowsInTheNextAndIsReleased) {
    int destroyed = 0;
    e->trace().listener = [&](const Trace::Json& j) {
        if (j.value("ev", "") != "ad") return;
        if (j.value("what", "") == "show") ++shown;
        if (j.value("what", "") == "destroy") ++destroyed;
    };
    e->prefs().setInt("ShowAd", 3);
    visit("Check");
    std::weak_ptr<InterstitialAd> ad = e->scene().findPath("Ad")->getComponent<adMobScript>()->interstitial;
    e->runFrames(5);
    visit("Visit"); // left well within the load's half second
    e->runFrames(40);
    EXPECT_EQ(shown, 1) << "shown at once, whatever the game is doing";
    EXPECT_EQ(stored(), 1) << "the counter started again, and the new scene counted";
    e->input().pointerDown({10, 10});
    e->runFrames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(e->ads().showing(), nullptr);
    EXPECT_TRUE(ad.expired()) << "nothing holds it any more";
}

TEST_F(AdPacing, WhileTheAdvertisementShowsTapsClicksAndKeysReachOnlyIt) {
    e->prefs().setInt("ShowAd", 3);
    visit("Button");
    e->input().bindAction("pause", "escape");
    Button* under = e->scene().findPath("Canvas/Under")->getComponent<Button>();
    e->runFrames(40);
    ASSERT_NE(e->ads().showing(), nullptr);

    e->input().key("escape", true);
    e->runFrames(1);
    EXPECT_FALSE(e->input().getKey("escape"));
    EXPECT_FALSE(e->input().getActionDown("pause"));
    e->input().key("escape", false);
    e->runFrames(1);
    EXPECT_EQ(under->clickCount(), 0) << "a key under the advertisement";
    ASSERT_NE(e->ads().showing(), nullptr) << "a key does not close it";

    e->input().pointerDown({100, 100});
    e->runFrames(1);
    EXPECT_FALSE(e->input().getMouseButtonDown());
    EXPECT_EQ(e->input().touchCount(), 0);
    e->input().pointerUp({100, 100});
    e->runFrames(2);
    EXPECT_EQ(under->clickCount(), 0) << "the tap that closed the advertisement";
    EXPECT_EQ(e->ads().showing(), nullptr);

    e->input().pointerDown({100, 100});
    e->runFrames(1);
    e->input().pointerUp({100, 100});
    e->runFrames(1);
    EXPECT_EQ(under->clickCount(), 1) << "once it is gone the game has its taps again";
}
TEST_F(AdPacing, ACountAtItsLimitStaysThereAndOneOutOfRangeCountsFrom0) {
    std::vector<std::string> lines;
    e->log().onLine = [&](Log::Level, const std::string& t) { lines.push_back(t); };
    e->prefs().setInt("ShowAd", INT_MAX); // a store at the top of the count: it stays there
    visit("Visit");
    EXPECT_EQ(stored(), INT_MAX);
    EXPECT_TRUE(lines.empty());
    visit("Check");
    EXPECT_EQ(created, 1);
    e->prefs().setInt("ShowAd", -5); // a count below 0 reads as 0, said once
    visit("Visit");
    visit("Visit");
    EXPECT_EQ(stored(), 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ShowAd holds -5"), std::string::npos) << lines[0];
}
} // namespace
