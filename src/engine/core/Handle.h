#pragma once
// Generation-checked handles. Everything the scene owns (objects, components) is `Handled`: it
// takes a slot in a table when made and bumps the slot's generation when destroyed. A `Ref<T>`
// remembers slot and generation, so a reference to something removed reads as null instead of
// pointing at freed memory. Only the game thread makes and destroys handled things.
#include <cstdint>
#include <type_traits>

class HandleTable;

/// Base of everything a `Ref` can point to.
class Handled {
public:
    Handled();
    Handled(const Handled&); // a copy is a new thing with its own slot
    Handled& operator=(const Handled&) { return *this; }
    virtual ~Handled();

    uint32_t handleSlot() const { return slot_; }
    uint32_t handleGeneration() const { return gen_; }
    /// True while `gen` is the live generation of `slot`.
    static bool alive(uint32_t slot, uint32_t gen);

private:
    uint32_t slot_;
    uint32_t gen_;
};

/// Non-owning, generation-checked reference; reads as null once its target is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    void reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            slot_ = static_cast<const Handled*>(p)->handleSlot();
            gen_ = static_cast<const Handled*>(p)->handleGeneration();
        }
    }
    /// The target, or null once it has been destroyed.
    T* get() const { return ptr_ && Handled::alive(slot_, gen_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};
