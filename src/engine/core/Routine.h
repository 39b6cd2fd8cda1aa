#pragma once
// Timed sequences as C++20 coroutines:
//
//     Routine SpawnObjects::spawnShark() { co_await seconds(25); ... co_await nextFrame(); }
//     RoutineHandle h = startRoutine(spawnShark());
//
// Starting a routine runs it at once up to its first wait. A routine belongs to the object of the
// behaviour that started it and ends when that object is deactivated or removed (not when the
// behaviour is merely disabled). `seconds` waits scaled game time, so nothing waits down while
// the time scale is 0; `nextFrame` resumes in the next frame whatever the time scale.
//
// Write routines as member functions or free functions taking their state by value, never as
// capturing lambdas: a lambda's captures live in the lambda object, which is gone by the time the
// routine resumes.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

class Scheduler;

/// The return type of a timed sequence.
class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        uint32_t slot = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy(); // never started
    }
    /// Gives the coroutine to the scheduler.
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

/// Awaitable: wait this many seconds of game time.
struct WaitSeconds {
    float duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Awaitable: resume in the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits `s` seconds of scaled game time (a wait of 0 or less lasts until the next frame).
inline WaitSeconds seconds(float s) {
    return WaitSeconds{s};
}
/// Waits until the next frame.
inline WaitFrame nextFrame() {
    return WaitFrame{};
}

/// Stops a running routine; reads as not running once it has ended for any reason.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(Scheduler* s, uint32_t slot, uint64_t order) : sched_(s), slot_(slot), order_(order) {}
    /// Ends the routine (no further steps run). Harmless when it already ended.
    void stop();
    bool running() const;
    explicit operator bool() const { return running(); }

private:
    friend class Scheduler;
    Scheduler* sched_ = nullptr;
    uint32_t slot_ = 0;
    uint64_t order_ = 0; // start number of the routine; identifies it within its slot
};
