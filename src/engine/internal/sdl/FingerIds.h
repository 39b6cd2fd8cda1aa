#pragma once
// The game's finger ids for what holds the screen in a window: each touch, and the mouse while
// its button is down. Each takes the lowest id that is free, from 0, so the first one down is the
// primary pointer (finger 0) as on a phone, and the mouse and a finger held at the same time
// (two duel players) never share an id.
#include <cstdint>
#include <map>
#include <optional>

/// Ids handed to the game's input for the window's touches and mouse.
class FingerIds {
public:
    /// The key of the mouse among the touches' device keys.
    static constexpr int64_t kMouse = INT64_MIN;

    /// `key` went down: its id (the one it already has, if it is down).
    int press(int64_t key) {
        if (auto it = ids_.find(key); it != ids_.end()) return it->second;
        int id = 0;
        while (taken(id))
            ++id;
        ids_[key] = id;
        return id;
    }
    /// `key` came up: the id it had, now free again; nothing when it was not down.
    std::optional<int> lift(int64_t key) {
        auto it = ids_.find(key);
        if (it == ids_.end()) return std::nullopt;
        int id = it->second;
        ids_.erase(it);
        return id;
    }
    /// The id of a key that is down.
    std::optional<int> of(int64_t key) const {
        auto it = ids_.find(key);
        return it == ids_.end() ? std::nullopt : std::optional<int>(it->second);
    }
    /// Something holds the id.
    bool taken(int id) const {
        for (auto& [k, v] : ids_)
            if (v == id) return true;
        return false;
    }

private:
    std::map<int64_t, int> ids_;
};
