#pragma once
// Runs the timed sequences of a scene. Pending waits sit in a binary heap keyed by wake time;
// each frame's resume phase takes out the ones that are due and resumes them in the order the
// routines were started. Resuming allocates nothing once the buffers have grown.
#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Behaviour;

/// The scene's timed-sequence runner.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    ~Scheduler();

    /// Takes `r`, runs it up to its first wait and returns its handle. `owner` may be null.
    RoutineHandle start(Routine r, Behaviour* owner);
    /// Ends one routine; harmless if it already ended.
    void stop(uint32_t slot, uint32_t gen);
    bool running(uint32_t slot, uint32_t gen) const;

    /// The clock the waits are measured against; the frame loop sets it before each frame.
    void setClock(double gameTime, uint64_t frame) { now_ = gameTime; frame_ = frame; }
    double now() const { return now_; }
    /// Resumes every routine whose wait has run out, in start order.
    void resumeDue();

    /// Number of routines alive.
    size_t count() const { return alive_; }
    /// Where an error thrown out of a routine is reported.
    std::function<void(const std::string&)> onError;

    // Called by the awaitables.
    void waitSeconds(uint32_t slot, double duration);
    void waitFrame(uint32_t slot);

private:
    struct Rec {
        Routine::Handle h;
        uint32_t gen = 0; // odd while alive
        uint64_t order = 0;
        Behaviour* owner = nullptr;
        bool running = false;
        bool killed = false;
    };
    struct Wait {
        double wake;
        uint64_t order;
        uint32_t slot;
        uint32_t gen;
        uint64_t issued;
    };
    struct Later {
        bool operator()(const Wait& a, const Wait& b) const {
            return a.wake != b.wake ? a.wake > b.wake : a.order > b.order;
        }
    };
    void step(uint32_t slot);
    void finish(uint32_t slot);

    std::vector<Rec> recs_;
    std::vector<uint32_t> free_;
    std::vector<Wait> heap_;
    std::vector<Wait> frameWaits_;
    std::vector<Wait> frameNext_;
    std::vector<Wait> due_;
    double now_ = 0;
    uint64_t frame_ = 0;
    uint64_t nextOrder_ = 0;
    size_t alive_ = 0;
};
