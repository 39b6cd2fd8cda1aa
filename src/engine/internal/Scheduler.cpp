#include "engine/internal/Scheduler.h"

#include <algorithm>
#include <cassert>

namespace {
// Game time is a sum of float steps; a wait that should end exactly on a frame must not miss it
// by a rounding error.
constexpr double kEpsilon = 1e-7;
} // namespace

void RoutineHandle::stop() {
    if (sched_) sched_->stop(slot_, order_);
}

bool RoutineHandle::running() const {
    return sched_ && sched_->running(slot_, order_);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->waitSeconds(p.slot, duration);
}

void WaitFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->waitFrame(p.slot);
}

Scheduler::~Scheduler() {
    for (size_t i = 0; i < recs_.size(); ++i)
        if (recs_[i].order != kFree && recs_[i].h) recs_[i].h.destroy();
}

RoutineHandle Scheduler::start(Routine r) {
    Routine::Handle h = r.release();
    if (!h) return {};
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(recs_.size());
        assert(slot < (1u << kSlotBits));
        recs_.emplace_back();
    }
    uint64_t order = nextOrder_++;
    recs_[slot] = Rec{h, order, false, false};
    h.promise().scheduler = this;
    h.promise().slot = slot;
    ++alive_;
    step(slot);
    return RoutineHandle(this, slot, order);
}

bool Scheduler::running(uint32_t slot, uint64_t order) const {
    return slot < recs_.size() && recs_[slot].order == order && !recs_[slot].killed;
}

void Scheduler::stop(uint32_t slot, uint64_t order) {
    if (!running(slot, order)) return;
    if (recs_[slot].running) {
        recs_[slot].killed = true; // it stopped itself (or its owner); end it when it next suspends
        return;
    }
    finish(slot);
}

void Scheduler::finish(uint32_t slot) {
    Rec& rec = recs_[slot];
    Routine::Handle h = rec.h;
    std::exception_ptr error = h.promise().error;
    rec = Rec{}; // waits left in the heap now read as dead
    free_.push_back(slot);
    --alive_;
    h.destroy();
    if (error && onError) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            onError(std::string("a timed sequence ended with an error: ") + e.what());
        } catch (...) {
            onError("a timed sequence ended with an unknown error");
        }
    }
}

void Scheduler::step(uint32_t slot) {
    recs_[slot].running = true;
    Routine::Handle h = recs_[slot].h;
    h.resume();
    Rec& after = recs_[slot]; // recs_ may have grown while the routine ran
    after.running = false;
    if (h.done() || after.killed) finish(slot);
}

// Puts the due routines in start order. The keys come out of the heap in wake order, which is
// unrelated to start order, so a comparison sort would mispredict half its branches; a radix
// sort over the bits that actually differ costs a few linear passes.
void Scheduler::sortDue() {
    size_t n = due_.size();
    if (n < 2) return;
    if (n <= 24) {
        for (size_t i = 1; i < n; ++i) {
            uint64_t k = due_[i];
            size_t j = i;
            for (; j > 0 && due_[j - 1] > k; --j)
                due_[j] = due_[j - 1];
            due_[j] = k;
        }
        return;
    }
    // Start numbers are unique, so sorting on them alone (the slot rides along) is enough.
    uint64_t lo = UINT64_MAX, hi = 0;
    for (uint64_t k : due_) {
        lo = std::min(lo, k >> kSlotBits);
        hi = std::max(hi, k >> kSlotBits);
    }
    uint64_t span = hi - lo;
    sortBuffer_.resize(n);
    uint64_t* src = due_.data();
    uint64_t* dst = sortBuffer_.data();
    for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += 8) {
        size_t count[257] = {};
        for (size_t i = 0; i < n; ++i)
            ++count[(((src[i] >> kSlotBits) - lo) >> shift & 0xff) + 1];
        for (int b = 0; b < 256; ++b)
            count[b + 1] += count[b];
        for (size_t i = 0; i < n; ++i)
            dst[count[((src[i] >> kSlotBits) - lo) >> shift & 0xff]++] = src[i];
        std::swap(src, dst);
    }
    if (src != due_.data()) std::copy(src, src + n, due_.data());
}

// Takes the due waits out of one slot; the rest (in the clock's own slot) stay in it.
void Scheduler::takeDue(std::vector<Wait>& slot, double until) {
    size_t kept = 0;
    for (const Wait& w : slot) {
        if (w.wake <= until) {
            if (live(w.key)) due_.push_back(w.key);
        } else {
            slot[kept++] = w;
        }
    }
    slot.resize(kept);
}

void Scheduler::resumeDue() {
    due_.clear();
    // Every slot from the first in the ring to the clock's own is looked at: those before the
    // clock's are emptied, the clock's keeps what is not due yet. A clock a whole ring or more
    // ahead looks at every slot once.
    const double until = now_ + kEpsilon;
    const auto cur = static_cast<int64_t>(std::floor(until * kSlotsPerSecond));
    for (int64_t i = base_; i <= std::min(cur, base_ + kRingSlots - 1); ++i)
        takeDue(ring_[static_cast<size_t>(i & (kRingSlots - 1))], until);
    base_ = cur;
    // The waits whose slots have come into the ring move into it, or are due.
    while (!far_.empty() &&
           std::floor(far_.front().wake * kSlotsPerSecond) < static_cast<double>(base_ + kRingSlots)) {
        std::pop_heap(far_.begin(), far_.end(), Later{});
        Wait w = far_.back();
        far_.pop_back();
        if (w.wake > until)
            add(w);
        else if (live(w.key))
            due_.push_back(w.key);
    }
    // One-frame waits made in an earlier frame are due; those made during this frame wait on.
    frameNext_.clear();
    for (const FrameWait& w : frameWaits_) {
        if (!live(w.key)) continue;
        if (w.issued < frame_)
            due_.push_back(w.key);
        else
            frameNext_.push_back(w);
    }
    std::swap(frameWaits_, frameNext_);
    sortDue();
    for (size_t i = 0; i < due_.size(); ++i) {
        uint64_t k = due_[i];
        // An earlier routine of this frame may have stopped this one.
        if (!live(k)) continue;
        uint32_t slot = static_cast<uint32_t>(k & ((1u << kSlotBits) - 1));
        if (!recs_[slot].killed) step(slot);
    }
}
