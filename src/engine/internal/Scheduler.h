#pragma once
// Runs the timed sequences of a scene. Pending waits sit in a binary heap keyed by wake time;
// each frame's resume phase takes out the ones that are due and resumes them in the order the
// routines were started. Resuming allocates nothing once the buffers have grown.
//
// Every routine gets a start number when it starts. A wait remembers the routine's slot and
// start number, so a wait left behind by a routine that ended (or whose slot was reused) is
// recognised and skipped.
#include "engine/Routine.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The scene's timed-sequence runner.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    ~Scheduler();

    /// Takes `r`, runs it up to its first wait and returns its handle.
    RoutineHandle start(Routine r);
    /// Ends one routine; harmless if it already ended.
    void stop(uint32_t slot, uint64_t order);
    bool running(uint32_t slot, uint64_t order) const;

    /// The clock the waits are measured against; the frame loop sets it before each frame.
    void setClock(double gameTime, uint64_t frame) {
        now_ = gameTime;
        frame_ = frame;
    }
    double now() const { return now_; }
    /// Resumes every routine whose wait has run out, in start order.
    void resumeDue();

    /// Number of routines alive.
    size_t count() const { return alive_; }
    /// Where an error thrown out of a routine is reported.
    std::function<void(const std::string&)> onError;

    // Called by the awaitables (inline: they run on every resume).
    void waitSeconds(uint32_t slot, double duration) {
        if (duration <= 1e-6) {
            waitFrame(slot);
            return;
        }
        heap_.push_back(Wait{now_ + duration, key(recs_[slot].order, slot)});
        std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
    void waitFrame(uint32_t slot) { frameWaits_.push_back(FrameWait{frame_, key(recs_[slot].order, slot)}); }

private:
    static constexpr uint64_t kFree = UINT64_MAX;
    static constexpr int kSlotBits = 24; // up to 16 million routines at once
    // Everything a resume touches, in one place: one cache line per routine.
    struct Rec {
        Routine::Handle h;
        uint64_t order = kFree; // start number of the routine in this slot, or kFree
        bool running = false;
        bool killed = false;
    };
    // A due routine as one number: start order in the high bits, slot in the low ones, so that
    // sorting the numbers sorts by start order.
    static uint64_t key(uint64_t order, uint32_t slot) { return order << kSlotBits | slot; }
    struct Wait {
        double wake;
        uint64_t key;
    };
    struct FrameWait {
        uint64_t issued;
        uint64_t key;
    };
    struct Later {
        bool operator()(const Wait& a, const Wait& b) const { return a.wake > b.wake; }
    };
    bool live(uint64_t k) const {
        uint32_t slot = static_cast<uint32_t>(k & ((1u << kSlotBits) - 1));
        return recs_[slot].order == k >> kSlotBits;
    }
    void sortDue();
    void step(uint32_t slot);
    void finish(uint32_t slot);

    std::vector<Rec> recs_;
    std::vector<uint32_t> free_;
    std::vector<Wait> heap_;
    std::vector<FrameWait> frameWaits_;
    std::vector<FrameWait> frameNext_;
    std::vector<uint64_t> due_;
    std::vector<uint64_t> sortBuffer_;
    double now_ = 0;
    uint64_t frame_ = 0;
    uint64_t nextOrder_ = 0;
    size_t alive_ = 0;
};
