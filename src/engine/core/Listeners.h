#pragma once
// Code listeners of a notification (a button's tap, a scroll view's change). Scene data binds
// operations (BoundCall); code that cannot be data, such as a behaviour registering one of its
// own functions, adds a listener here. A copied element (a template copy) starts with none:
// listeners point at the objects of whoever added them, not at the copy's.
#include <functional>
#include <utility>
#include <vector>

/// Functions called, in the order added, when a notification fires.
template <class... Args> class Listeners {
public:
    Listeners() = default;
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) { return *this; }

    /// Adds a function to call.
    void add(std::function<void(Args...)> f) { fns_.push_back(std::move(f)); }
    /// Forgets every listener.
    void clear() { fns_.clear(); }
    size_t size() const { return fns_.size(); }
    /// Calls every listener; one added or removed meanwhile takes effect next time.
    void notify(Args... args) const {
        if (fns_.empty()) return;
        auto copy = fns_;
        for (auto& f : copy)
            f(args...);
    }

private:
    std::vector<std::function<void(Args...)>> fns_;
};
