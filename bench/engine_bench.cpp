// The engine's frame costs against the plainest code doing the same work:
// - the timed-sequence scheduler with 10^4 pending waits against a bare binary heap of
//   coroutines;
// - one frame of 10^4 behaviours with an empty update against loops of the same virtual calls
//   (update and lateUpdate).
// The last two programs run each pair in one loop and report the engine's cost over the baseline's.
#include "engine/host/Engine.h"
#include "engine/internal/SceneAccess.h"
#include "engine/internal/Scheduler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <queue>

// The two calls a frame makes on each behaviour, as plain virtual calls (support/plain_loop.cpp).
void callUpdates(const std::vector<Behaviour*>& list);

namespace {
constexpr int kRoutines = 10000;

// ---- scheduler ------------------------------------------------------------------------------------

class Waiter : public Behaviour {
public:
    Routine loop(float period) {
        for (;;)
            co_await seconds(period);
    }
};

// kRoutines routines in a scene, each waiting a period between 0.1 and 1 s and waiting again:
// each frame about 1/30 of them wake, the rest stay pending. Stepped a frame at a time.
struct EngineWaits {
    Engine e;
    Scheduler* sched = nullptr;
    double t = 0;
    uint64_t frame = 0;
    EngineWaits() {
        e.log().toStderr = false;
        e.scenes().add("B", [](Scene& s) {
            Waiter* w = s.createObject("W")->addComponent<Waiter>();
            for (int i = 0; i < kRoutines; ++i)
                w->startRoutine(w->loop(0.1f + 0.9f * static_cast<float>(i % 97) / 97.0f));
        });
        e.scenes().loadNow("B");
        sched = &SceneAccess::scheduler(e.scene());
    }
    void step() {
        t += 1.0 / 60.0;
        sched->setClock(t, ++frame);
        sched->resumeDue();
    }
};

void BM_SchedulerFrame(benchmark::State& state) {
    EngineWaits waits;
    for (int i = 0; i < 120; ++i) // settle the waits
        waits.step();
    for (auto _ : state)
        waits.step();
    state.counters["pending"] = static_cast<double>(waits.sched->count());
}
BENCHMARK(BM_SchedulerFrame);

// The baseline: coroutines in a std::priority_queue keyed by wake time, nothing else.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};
struct BareQueue {
    struct Item {
        double wake;
        std::coroutine_handle<> h;
        bool operator<(const Item& o) const { return wake > o.wake; }
    };
    std::priority_queue<Item> heap;
    double now = 0;
};
BareQueue* g_bare = nullptr;
struct BareWait {
    double d;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { g_bare->heap.push({g_bare->now + d, h}); }
    void await_resume() const noexcept {}
};
BareTask bareLoop(float period) {
    for (;;)
        co_await BareWait{period};
}
// kRoutines bare routines with the engine benchmark's periods, stepped a frame at a time.
struct BareRoutines {
    BareQueue q;
    std::vector<std::coroutine_handle<>> all;
    BareRoutines() {
        g_bare = &q;
        for (int i = 0; i < kRoutines; ++i) {
            BareTask t = bareLoop(0.1f + 0.9f * static_cast<float>(i % 97) / 97.0f);
            all.push_back(t.h);
            t.h.resume();
        }
    }
    ~BareRoutines() {
        for (auto h : all)
            h.destroy();
        g_bare = nullptr;
    }
    BareRoutines(const BareRoutines&) = delete;
    BareRoutines& operator=(const BareRoutines&) = delete;
    void step() {
        q.now += 1.0 / 60.0;
        while (!q.heap.empty() && q.heap.top().wake <= q.now) {
            auto h = q.heap.top().h;
            q.heap.pop();
            h.resume();
        }
    }
};

void BM_BareHeapFrame(benchmark::State& state) {
    BareRoutines bare;
    for (int i = 0; i < 120; ++i)
        bare.step();
    for (auto _ : state)
        bare.step();
}
BENCHMARK(BM_BareHeapFrame);

// ---- behaviours -----------------------------------------------------------------------------------

class Empty : public Behaviour {
public:
    void update() override { benchmark::ClobberMemory(); }
};

void BM_BehaviourFrame(benchmark::State& state) {
    Engine e;
    e.log().toStderr = false;
    e.scenes().add("B", [](Scene& s) {
        for (int i = 0; i < kRoutines; ++i)
            s.createObject("O")->addComponent<Empty>();
    });
    e.scenes().loadNow("B");
    e.frame();
    for (auto _ : state)
        e.frame();
}
BENCHMARK(BM_BehaviourFrame);

void BM_PlainVirtualLoop(benchmark::State& state) {
    Engine e;
    e.log().toStderr = false;
    std::vector<Behaviour*> list;
    e.scenes().add("B", [&](Scene& s) {
        for (int i = 0; i < kRoutines; ++i)
            list.push_back(s.createObject("O")->addComponent<Empty>());
    });
    e.scenes().loadNow("B");
    for (auto _ : state)
        callUpdates(list);
}
BENCHMARK(BM_PlainVirtualLoop);
// ---- both ways in one loop --------------------------------------------------------------------------
// The engine's frame and its baseline alternate in one loop, so the ratio is not skewed by one
// running hotter or the machine being busier for one of them.

void BM_SchedulerVsBareHeap(benchmark::State& state) {
    EngineWaits waits;
    BareRoutines routines;
    auto bareStep = [&] { routines.step(); };
    auto engineStep = [&] { waits.step(); };
    for (int i = 0; i < 120; ++i) {
        engineStep();
        bareStep();
    }
    using Clock = std::chrono::steady_clock;
    double engine = 0, bare = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engineStep();
        auto t1 = Clock::now();
        bareStep();
        auto t2 = Clock::now();
        engine += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bare += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engine / n;
    state.counters["bare_us"] = bare / n;
    state.counters["ratio"] = bare > 0 ? engine / bare : 0;
}
BENCHMARK(BM_SchedulerVsBareHeap)->Unit(benchmark::kMicrosecond);

void BM_BehavioursVsVirtualLoop(benchmark::State& state) {
    Engine e;
    e.log().toStderr = false;
    std::vector<Behaviour*> list;
    e.scenes().add("B", [&](Scene& s) {
        for (int i = 0; i < kRoutines; ++i)
            list.push_back(s.createObject("O")->addComponent<Empty>());
    });
    e.scenes().loadNow("B");
    e.frame();
    using Clock = std::chrono::steady_clock;
    double engine = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        e.frame();
        auto t1 = Clock::now();
        callUpdates(list);
        auto t2 = Clock::now();
        engine += std::chrono::duration<double, std::micro>(t1 - t0).count();
        plain += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engine / n;
    state.counters["plain_us"] = plain / n;
    state.counters["ratio"] = plain > 0 ? engine / plain : 0;
}
BENCHMARK(BM_BehavioursVsVirtualLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
