#include "engine/core/Handle.h"

#include <cassert>
#include <vector>

namespace {
// Slot generations; an odd generation means the slot is in use. Slots are recycled through a
// free list so the table stays as large as the most things alive at once.
struct Table {
    std::vector<uint32_t> gens;
    std::vector<uint32_t> freeSlots;
};
// Never destroyed: objects held in statics may be destroyed after any other static, and must
// still find their slot.
Table& table() {
    static Table* t = new Table;
    return *t;
}
} // namespace

Handled::Handled() {
    Table& t = table();
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.gens.size());
        t.gens.push_back(0);
    }
    gen_ = ++t.gens[slot_];
    assert(gen_ % 2 == 1);
}

Handled::Handled(const Handled&) : Handled() {}

Handled::~Handled() {
    Table& t = table();
    ++t.gens[slot_];
    t.freeSlots.push_back(slot_);
}

bool Handled::alive(uint32_t slot, uint32_t gen) {
    const Table& t = table();
    return slot < t.gens.size() && t.gens[slot] == gen;
}
