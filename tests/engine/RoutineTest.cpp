// Timed sequences: first step at once, waits in scaled game time, ownership by the object.
#include "engine/internal/SceneAccess.h"
#include "engine/internal/Scheduler.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {
class Seq : public Behaviour {
public:
    // Entries made by steps end in the frame number, so a test can check both the order and the
    // frame of each step.
    std::vector<std::string> log;
    RoutineHandle handle;

    Routine steps(float wait) {
        log.push_back("begin@" + std::to_string(scene().time().frameCount()));
        co_await seconds(wait);
        log.push_back("after-wait@" + std::to_string(scene().time().frameCount()));
        co_await nextFrame();
        log.push_back("after-frame@" + std::to_string(scene().time().frameCount()));
    }
    Routine forever(std::string tag) {
        for (;;) {
            log.push_back(tag);
            co_await nextFrame();
        }
    }
    Routine stopsItself() {
        co_await nextFrame(); // the handle is known from here on
        log.push_back("a");
        handle.stop();
        co_await nextFrame();
        log.push_back("never");
    }
    // Notes when it began and when its wait ended, in game time.
    struct Timed {
        float wait;
        double began, ended;
    };
    Routine timed(float wait, std::vector<Timed>* out) {
        double began = scene().time().timeAsDouble();
        co_await seconds(wait);
        out->push_back({wait, began, scene().time().timeAsDouble()});
    }
    Routine throws() {
        co_await nextFrame();
        throw std::runtime_error("boom");
    }
};

struct RoutineTest : testing::Test {
    std::unique_ptr<Engine> e = makeEngine();
    // Owned by its object in the scene, so it must not be used once that object is gone.
    Seq* seq = nullptr;
    void SetUp() override {
        loadScene(*e, [this](Scene& s) { seq = s.createObject("A")->addComponent<Seq>(); });
    }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndWaitsCountGameTime) {
    e->runFrames(1);                     // frame 1, t = 1/60
    seq->startRoutine(seq->steps(0.5f)); // started outside a frame: runs to its first wait now
    EXPECT_EQ(seq->log, (std::vector<std::string>{"begin@1"}));
    e->runFrames(29); // t = 30/60 = 0.5 at frame 30
    EXPECT_EQ(seq->log.size(), 1u);
    e->runFrames(1); // frame 31: t = 31/60 >= 1/60 + 0.5
    ASSERT_EQ(seq->log.size(), 2u);
    EXPECT_EQ(seq->log[1], "after-wait@31");
    e->runFrames(1);
    EXPECT_EQ(seq->log.back(), "after-frame@32");
    EXPECT_EQ(SceneAccess::scheduler(e->scene()).count(), 0u);
}

TEST_F(RoutineTest, PausedTimeHoldsTimedWaitsButNotFrameWaits) {
    seq->startRoutine(seq->steps(0.1f));
    seq->startRoutine(seq->forever("tick"));
    e->time().setTimeScale(0);
    e->runFrames(120);
    EXPECT_EQ(std::count(seq->log.begin(), seq->log.end(), "tick"), 121);
    EXPECT_EQ(
        std::count_if(seq->log.begin(), seq->log.end(), [](auto& s) { return s.rfind("after", 0) == 0; }), 0);
    e->time().setTimeScale(0.5f); // 0.1 s of game time takes 12 frames at half speed
    e->runFrames(11);
    EXPECT_EQ(std::count_if(seq->log.begin(), seq->log.end(),
                            [](auto& s) { return s.rfind("after-wait", 0) == 0; }),
              0);
    e->runFrames(1);
    EXPECT_EQ(std::count_if(seq->log.begin(), seq->log.end(),
                            [](auto& s) { return s.rfind("after-wait", 0) == 0; }),
              1);
}

TEST_F(RoutineTest, EndsWhenTheObjectIsDeactivatedOrRemovedButNotWhenDisabled) {
    RoutineHandle h = seq->startRoutine(seq->forever("tick"));
    seq->setEnabled(false);
    e->runFrames(2);
    EXPECT_TRUE(h.running());
    EXPECT_EQ(seq->log.size(), 3u);
    seq->gameObject().setActive(false);
    EXPECT_FALSE(h.running());
    e->runFrames(2);
    EXPECT_EQ(seq->log.size(), 3u);

    seq->gameObject().setActive(true);
    h = seq->startRoutine(seq->forever("again"));
    e->scene().remove(&seq->gameObject());
    e->runFrames(1); // still runs in the frame of the removal, then ends with the object
    EXPECT_FALSE(h.running());
    EXPECT_EQ(SceneAccess::scheduler(e->scene()).count(), 0u);
}

TEST_F(RoutineTest, ResumesInStartOrderAndStopsThroughItsHandle) {
    // Started in one order with different waits that fall due in the same frame.
    seq->startRoutine(seq->steps(0.05f));
    RoutineHandle b = seq->startRoutine(seq->forever("b"));
    seq->startRoutine(seq->forever("c"));
    // Drops the entries of the first steps, which ran during the three starts.
    seq->log.clear();
    e->runFrames(1);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"b", "c"}));
    b.stop();
    b.stop(); // harmless
    seq->log.clear();
    e->runFrames(2); // frame 3: t = 0.05 -> the first one wakes, before "c"
    // The first "c" is from frame 2. In frame 3 the timed routine comes before "c" because it was
    // started earlier, even though it had been waiting on time.
    EXPECT_EQ(seq->log, (std::vector<std::string>{"c", "after-wait@3", "c"}));
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndErrorsAreLogged) {
    seq->handle = seq->startRoutine(seq->stopsItself());
    seq->startRoutine(seq->throws());
    e->runFrames(3);
    EXPECT_FALSE(seq->handle.running());
    EXPECT_EQ(seq->log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(e->log().errorCount(), 1);
    EXPECT_EQ(SceneAccess::scheduler(e->scene()).count(), 0u);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    seq->gameObject().setActive(false);
    // A refused start still returns a handle, one that is not running, and logs an error. Not even
    // the first step is run.
    RoutineHandle h = seq->startRoutine(seq->forever("x"));
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(seq->log.empty());
    EXPECT_EQ(e->log().errorCount(), 1);
}

TEST_F(RoutineTest, EveryWaitEndsInTheFirstFrameItsTimeIsReachedHoweverLong) {
    // Short and long waits, a moment before and after the frame edges, started at different
    // times: each ends in the first frame whose clock has reached its end.
    const float waits[] = {0.02f, 0.5f, 1.0f / 64, 3.99f, 7.99f, 8.0f, 8.02f, 9.5f, 20.0f, 61.3f};
    const double step = e->time().step();
    std::vector<Seq::Timed> ends;
    for (double later : {0.0, 5.55, 33.0}) {
        e->runSeconds(later);
        ends.clear();
        for (float w : waits)
            seq->startRoutine(seq->timed(w, &ends));
        e->runSeconds(65);
        ASSERT_EQ(ends.size(), std::size(waits)) << "started at " << e->time().timeAsDouble() - 65;
        for (const Seq::Timed& t : ends) {
            SCOPED_TRACE(testing::Message() << "a wait of " << t.wait << " s started at " << t.began);
            EXPECT_GE(t.ended - t.began, t.wait - 1e-6);
            EXPECT_LT(t.ended - step - t.began, t.wait - 1e-6);
        }
    }
}

TEST_F(RoutineTest, AWaitOfNoNumberOrForeverHoldsNoOtherBack) {
    RoutineHandle never = seq->startRoutine(seq->steps(std::numeric_limits<float>::quiet_NaN()));
    RoutineHandle ever = seq->startRoutine(seq->steps(std::numeric_limits<float>::infinity()));
    for (int i = 0; i < 3; ++i)
        seq->startRoutine(seq->steps(0.1f));
    e->runSeconds(30);
    EXPECT_EQ(std::count_if(seq->log.begin(), seq->log.end(),
                            [](auto& s) { return s.rfind("after-frame", 0) == 0; }),
              3);
    EXPECT_TRUE(never.running());
    EXPECT_TRUE(ever.running());
    never.stop();
    ever.stop();
    EXPECT_EQ(SceneAccess::scheduler(e->scene()).count(), 0u);
}

TEST_F(RoutineTest, ThousandsWaitAtOnce) {
    for (int i = 0; i < 5000; ++i)
        seq->startRoutine(seq->steps(0.01f * static_cast<float>(i % 100)));
    EXPECT_EQ(SceneAccess::scheduler(e->scene()).count(), 5000u);
    e->runFrames(80);
    EXPECT_EQ(SceneAccess::scheduler(e->scene()).count(), 0u);
    EXPECT_EQ(seq->log.size(), 15000u);
}
} // namespace
