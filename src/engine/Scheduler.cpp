/*
 * Keeps coroutines in reusable slots and resumes them when their waits run out. start() runs a
 * routine to its first suspension, where the awaitable files a wait through waitSeconds() or
 * waitFrame(); resumeDue() collects the due waits and steps their routines. A slot number paired
 * with its generation identifies a routine, so waits and handles left from an ended one are
 * recognised as stale. setClock() has to come before resumeDue() in a frame, as both kinds of wait
 * are judged against it.
 */
#include "engine/Scheduler.h"

#include "engine/Behaviour.h"

#include <algorithm>
#include <cassert>

namespace {
// Game time is a sum of float steps; a wait that should end exactly on a frame must not miss it
// by a rounding error.
constexpr double kEpsilon = 1e-7;
} // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->waitSeconds(p.slot, duration);
}

void WaitFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->waitFrame(p.slot);
}

void RoutineHandle::stop() {
    if (sched_) sched_->stop(slot_, gen_);
}

bool RoutineHandle::running() const { return sched_ && sched_->running(slot_, gen_); }

Scheduler::~Scheduler() {
    for (auto& r : recs_)
        if (r.gen % 2 == 1 && r.h) r.h.destroy();
}

RoutineHandle Scheduler::start(Routine r, Behaviour* owner) {
    Routine::Handle h = r.release();
    if (!h) return {};
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(recs_.size());
        recs_.emplace_back();
    }
    Rec& rec = recs_[slot];
    rec.h = h;
    // A new slot goes from 0 to 1, finish() makes it 2, and the next routine there gets 3, so an
    // odd number means alive.
    ++rec.gen;
    rec.order = nextOrder_++;
    rec.owner = owner;
    rec.running = false;
    rec.killed = false;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    ++alive_;
    // Built before step(), which may grow recs_ and leave rec dangling, or may even finish the
    // routine.
    RoutineHandle handle(this, slot, rec.gen);
    step(slot);
    return handle;
}

bool Scheduler::running(uint32_t slot, uint32_t gen) const {
    return slot < recs_.size() && recs_[slot].gen == gen && gen % 2 == 1 && !recs_[slot].killed;
}

void Scheduler::stop(uint32_t slot, uint32_t gen) {
    if (!running(slot, gen)) return;
    Rec& rec = recs_[slot];
    if (rec.running) {
        rec.killed = true; // it stopped itself (or its owner); end it when it next suspends
        return;
    }
    finish(slot);
}

void Scheduler::finish(uint32_t slot) {
    Rec& rec = recs_[slot];
    Routine::Handle h = rec.h;
    std::exception_ptr error = h.promise().error;
    // The record is released before the frame is destroyed, because destructors of the routine's
    // locals may start or stop routines. The error was copied out first, since it lives in the
    // promise.
    rec.h = {};
    ++rec.gen; // stale waits in the heap now read as dead
    rec.owner = nullptr;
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
    Rec& rec = recs_[slot];
    rec.running = true;
    Routine::Handle h = rec.h;
    h.resume();
    Rec& after = recs_[slot]; // recs_ may have grown while the routine ran
    after.running = false;
    if (h.done() || after.killed) finish(slot);
}

void Scheduler::waitSeconds(uint32_t slot, double duration) {
    // A frame wait holds until a later frame; a heap wait this short, made before the resume
    // phase, could end in the same frame.
    if (duration <= 1e-6) {
        waitFrame(slot);
        return;
    }
    const Rec& rec = recs_[slot];
    heap_.push_back(Wait{now_ + duration, rec.order, slot, rec.gen, frame_});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void Scheduler::waitFrame(uint32_t slot) {
    const Rec& rec = recs_[slot];
    frameWaits_.push_back(Wait{0, rec.order, slot, rec.gen, frame_});
}

void Scheduler::resumeDue() {
    due_.clear();
    // With the clock at 2.49999995, a wait for 2.5 counts as due.
    while (!heap_.empty() && heap_.front().wake <= now_ + kEpsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        const Wait& w = heap_.back();
        if (running(w.slot, w.gen)) due_.push_back(w);
        heap_.pop_back();
    }
    // One-frame waits made in an earlier frame are due; those made during this frame wait on.
    frameNext_.clear();
    for (const Wait& w : frameWaits_) {
        if (!running(w.slot, w.gen)) continue;
        (w.issued < frame_ ? due_ : frameNext_).push_back(w);
    }
    std::swap(frameWaits_, frameNext_);
    if (due_.size() > 1)
        std::sort(due_.begin(), due_.end(), [](const Wait& a, const Wait& b) { return a.order < b.order; });
    // Waits filed by the routines resumed here go to the heap or frameWaits_, not to due_, so the
    // loop ends.
    for (size_t i = 0; i < due_.size(); ++i) {
        const Wait w = due_[i];
        // Checked again because a routine resumed earlier in this loop may have stopped this one.
        if (running(w.slot, w.gen)) step(w.slot);
    }
}
