#pragma once
// Runs the timed sequences of a scene. Each frame's resume phase takes out the waits that are
// due and resumes their routines in the order the routines were started. Since that order is
// not the order of the wake times, the waits need no ordering among themselves: they sit in a
// ring of time slots of 1/64 s (eight seconds ahead), and a frame looks only at the slots its
// clock has reached; a wait farther ahead waits in a heap until its slot comes into the ring.
// Resuming allocates nothing once the buffers have grown.
//
// Every routine gets a start number when it starts. A wait remembers the routine's slot and
// start number, so a wait left behind by a routine that ended (or whose slot was reused) is
// recognised and skipped.
#include "engine/core/Routine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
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

    /// The clock the waits are measured against; the frame loop sets it before each frame. Game
    /// time never goes back (its scale is never below 0), and the time slots rely on it.
    void setClock(double gameTime, uint64_t frame) {
        assert(gameTime >= now_);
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
        add(Wait{now_ + duration, key(recs_[slot].order, slot)});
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
    // The time slots: a wait waking at `wake` belongs to slot floor(wake * 64) (exact: a power of
    // two), and the ring holds the slots from `base_` on, each at its number modulo the ring's
    // size. A slot is emptied once the clock has passed it; the slot the clock is in keeps the
    // waits not yet due.
    static constexpr double kSlotsPerSecond = 64;
    static constexpr int64_t kRingSlots = 512;
    void add(Wait w) {
        double s = std::floor(w.wake * kSlotsPerSecond);
        if (!(s < static_cast<double>(base_ + kRingSlots))) { // far ahead, or never
            if (w.wake != w.wake) w.wake = INFINITY;          // a wait of no number never ends
            far_.push_back(w);
            std::push_heap(far_.begin(), far_.end(), Later{});
            return;
        }
        // A wait ends after the clock, which is in slot `base_` or later: its slot is in the ring.
        ring_[static_cast<size_t>(static_cast<int64_t>(s) & (kRingSlots - 1))].push_back(w);
    }
    bool live(uint64_t k) const {
        uint32_t slot = static_cast<uint32_t>(k & ((1u << kSlotBits) - 1));
        return recs_[slot].order == k >> kSlotBits;
    }
    void takeDue(std::vector<Wait>& slot, double until);
    void sortDue();
    void step(uint32_t slot);
    void finish(uint32_t slot);

    std::vector<Rec> recs_;
    std::vector<uint32_t> free_;
    std::vector<std::vector<Wait>> ring_ = std::vector<std::vector<Wait>>(kRingSlots);
    int64_t base_ = 0;
    std::vector<Wait> far_; // a heap, the soonest on top
    std::vector<FrameWait> frameWaits_;
    std::vector<FrameWait> frameNext_;
    std::vector<uint64_t> due_;
    std::vector<uint64_t> sortBuffer_;
    double now_ = 0;
    uint64_t frame_ = 0;
    uint64_t nextOrder_ = 0;
    size_t alive_ = 0;
};
