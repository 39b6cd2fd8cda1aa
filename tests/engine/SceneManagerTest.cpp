// Scene switches: immediate loads at the end of the frame, asynchronous loads holding at 0.9.
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// A source whose preparation is a number of steps of work, and then `linger` more real time
// before it hands the scene over (a worker thread that the machine puts aside).
class StepSource : public SceneSource {
public:
    explicit StepSource(int steps, std::chrono::milliseconds linger = {}) : steps_(steps), linger_(linger) {}
    Result<std::unique_ptr<PreparedScene>> prepare(LoadProgress& progress) const override {
        progress.setTotal(steps_);
        for (int i = 0; i < steps_; ++i)
            progress.advance();
        std::this_thread::sleep_for(linger_);
        struct Built : PreparedScene {
            void build(Scene& s) override { s.createObject("Loaded"); }
        };
        return std::unique_ptr<PreparedScene>(std::make_unique<Built>());
    }

private:
    int steps_;
    std::chrono::milliseconds linger_;
};

struct SceneManagerTest : testing::Test {
    std::unique_ptr<Engine> e = makeEngine();
    void SetUp() override {
        e->scenes().add("Menu", [](Scene& s) {
            s.createObject("MenuThing");
            GameObject* music = s.createObject("Music");
            s.keepAlive(music);
        });
        e->scenes().add("Game", std::make_shared<StepSource>(4));
        e->scenes().loadNow("Menu");
    }
};

TEST_F(SceneManagerTest, ImmediateLoadSwitchesAtTheEndOfTheFrame) {
    Ref<GameObject> thing(e->scene().findPath("MenuThing"));
    EXPECT_TRUE(e->scenes().loadScene("Game"));
    EXPECT_EQ(e->scenes().activeSceneName(), "Menu");
    EXPECT_TRUE(thing);
    e->runFrames(1);
    EXPECT_EQ(e->scenes().activeSceneName(), "Game");
    EXPECT_FALSE(thing);
    EXPECT_NE(e->scene().findPath("Loaded"), nullptr);
    EXPECT_NE(e->scene().findPath("Music"), nullptr); // kept alive
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtExactlyNineTenthsUntilAllowed) {
    auto op = e->scenes().loadSceneAsync("Game");
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
        e->runFrames(1);
        seen.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
    }
    // One step of work per frame in lockstep: 0.225, 0.45, 0.675, then ready at exactly 0.9.
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_LT(seen[2], 0.9f);
    EXPECT_EQ(seen[3], 0.9f);
    EXPECT_EQ(seen[7], 0.9f);
    EXPECT_EQ(e->scenes().activeSceneName(), "Menu");
    op->allowSceneActivation = true;
    e->runFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(e->scenes().activeSceneName(), "Game");
    EXPECT_EQ(e->scene().findPath("MenuThing"), nullptr);
}

TEST_F(SceneManagerTest, LockstepLoadIsReadyInTheSameFrameHoweverLongTheWorkerLingers) {
    // The last step is done but the worker has not returned yet: a replayed run must not see
    // that moment, or the frame the scene switches in would depend on the machine's load.
    e->scenes().add("Slow", std::make_shared<StepSource>(4, std::chrono::milliseconds(200)));
    auto op = e->scenes().loadSceneAsync("Slow");
    op->allowSceneActivation = false;
    e->runFrames(4);
    EXPECT_EQ(op->progress(), 0.9f);
}

TEST_F(SceneManagerTest, UnknownScenesAreLoggedAndTheCurrentSceneStays) {
    std::vector<std::string> lines;
    e->log().onLine = [&](Log::Level, const std::string& t) { lines.push_back(t); };
    EXPECT_FALSE(e->scenes().loadScene("Nowhere"));
    auto op = e->scenes().loadSceneAsync("Nowhere");
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    e->runFrames(2);
    EXPECT_EQ(e->scenes().activeSceneName(), "Menu");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Nowhere\""), std::string::npos);
}

TEST_F(SceneManagerTest, ReloadingTheActiveSceneMakesItAnew) {
    e->scenes().loadScene("Menu");
    Ref<GameObject> old(e->scene().findPath("MenuThing"));
    e->runFrames(1);
    EXPECT_FALSE(old);
    EXPECT_NE(e->scene().findPath("MenuThing"), nullptr);
    EXPECT_EQ(e->scenes().loadCount(), 2);
}

// The runner reads the first scene while the window opens: the load takes what was read, and a
// load of another scene reads its own.
TEST_F(SceneManagerTest, SceneReadAheadIsTakenByItsLoadOnly) {
    struct Counted : SceneSource {
        std::atomic<int>* reads;
        std::string made;
        Result<std::unique_ptr<PreparedScene>> prepare(LoadProgress&) const override {
            ++*reads;
            struct Built : PreparedScene {
                std::string name;
                void build(Scene& s) override { s.createObject(name); }
            };
            auto b = std::make_unique<Built>();
            b->name = made;
            return std::unique_ptr<PreparedScene>(std::move(b));
        }
    };
    std::atomic<int> reads{0};
    for (const char* n : {"A", "B"}) {
        auto src = std::make_shared<Counted>();
        src->reads = &reads;
        src->made = std::string(n) + "Thing";
        e->scenes().add(n, src);
    }
    e->scenes().prepareAhead("A");
    ASSERT_TRUE(e->scenes().loadNow("A"));
    EXPECT_EQ(reads, 1) << "read once, ahead";
    EXPECT_NE(e->scene().findPath("AThing"), nullptr);

    e->scenes().prepareAhead("A");
    ASSERT_TRUE(e->scenes().loadNow("B"));
    EXPECT_EQ(reads, 3) << "A read ahead for nothing, B read for its load";
    EXPECT_NE(e->scene().findPath("BThing"), nullptr);
    ASSERT_TRUE(e->scenes().loadNow("A"));
    EXPECT_EQ(reads, 4) << "what was read ahead is not kept for a later load";

    e->scenes().prepareAhead("Nowhere");
    EXPECT_FALSE(e->scenes().loadNow("Nowhere"));
    EXPECT_EQ(e->scenes().activeSceneName(), "A");
}
} // namespace

// A browser page may start with only its first screen's files: until the rest is there, loads
// wait at 0 behind their bar, looking nothing up, and go on once it has arrived.
TEST_F(SceneManagerTest, LoadsWaitForTheRestOfTheContent) {
    int lookups = 0;
    e->scenes().fallback = [&](std::string_view name) -> std::shared_ptr<const SceneSource> {
        ++lookups;
        return name == "Later" ? std::make_shared<StepSource>(2) : nullptr;
    };
    std::vector<std::string> lines;
    e->log().onLine = [&](Log::Level, const std::string& t) { lines.push_back(t); };
    e->scenes().contentArrived = false;
    auto later = e->scenes().loadSceneAsync("Later");
    auto nowhere = e->scenes().loadSceneAsync("Nowhere");
    e->runFrames(5);
    EXPECT_EQ(later->progress(), 0.0f);
    EXPECT_FALSE(later->isDone());
    EXPECT_FALSE(nowhere->isDone());
    EXPECT_EQ(lookups, 0);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(e->scenes().activeSceneName(), "Menu");

    e->scenes().contentArrived = true;
    e->runFrames(1);
    EXPECT_TRUE(nowhere->failed());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Nowhere\""), std::string::npos);
    EXPECT_GT(later->progress(), 0.0f);
    e->runFrames(3);
    EXPECT_TRUE(later->isDone());
    EXPECT_FALSE(later->failed());
    EXPECT_EQ(e->scenes().activeSceneName(), "Later");
}

TEST_F(SceneManagerTest, AnImmediateLoadWaitsForTheRestOfTheContentToo) {
    e->scenes().contentArrived = false;
    EXPECT_TRUE(e->scenes().loadScene("Game"));
    e->runFrames(3);
    EXPECT_EQ(e->scenes().activeSceneName(), "Menu");
    e->scenes().contentArrived = true;
    e->runFrames(1);
    EXPECT_EQ(e->scenes().activeSceneName(), "Game");
}
