#include "engine/platform/Input.h"

#include <algorithm>

bool Input::getKeyDown(std::string_view key) const {
    if (covered_) return false;
    auto it = keys_.find(std::string(key));
    return it != keys_.end() && it->second.down;
}
bool Input::getKey(std::string_view key) const {
    if (covered_) return false;
    auto it = keys_.find(std::string(key));
    return it != keys_.end() && it->second.held;
}
bool Input::getKeyUp(std::string_view key) const {
    if (covered_) return false;
    auto it = keys_.find(std::string(key));
    return it != keys_.end() && it->second.up;
}

// Actions fed by devices ride on a key of their own, so they get the same same-frame rules as
// keys; '@' never starts a real key name.
namespace {
std::string deviceKey(std::string_view action) {
    return std::string("@").append(action);
}
} // namespace

Input::ActionState& Input::actionState(std::string_view name) {
    auto [it, added] = actions_.try_emplace(std::string(name));
    if (added) it->second.keys.push_back(deviceKey(name));
    return it->second;
}

const Input::KeyState* Input::actionKeyState(std::string_view name) const {
    auto it = actions_.find(std::string(name));
    return it == actions_.end() ? nullptr : &it->second.state;
}

bool Input::getAction(std::string_view action) const {
    if (covered_) return false;
    auto s = actionKeyState(action);
    return s && s->held;
}
bool Input::getActionDown(std::string_view action) const {
    if (covered_) return false;
    auto s = actionKeyState(action);
    return s && s->down;
}
bool Input::getActionUp(std::string_view action) const {
    if (covered_) return false;
    auto s = actionKeyState(action);
    return s && s->up;
}

bool Input::pressedUnderCover() const {
    if (pressedThisFrame_) return true;
    return std::any_of(touches_.begin(), touches_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Began; });
}

void Input::action(std::string_view name, bool down) {
    actionState(name);
    key(deviceKey(name), down);
}

void Input::bindAction(std::string_view action, std::string_view key) {
    ActionState& a = actionState(action);
    if (std::find(a.keys.begin(), a.keys.end(), key) == a.keys.end()) a.keys.emplace_back(key);
}

void Input::pointerDown(Vec2 screen, int finger) {
    queue_.push_back({Kind::Down, screen, finger, {}});
    if (finger == 0) fedPointer_ = screen;
    fed({FedInput::Kind::Down, screen, finger, {}, true});
}
void Input::pointerMove(Vec2 screen, int finger) {
    queue_.push_back({Kind::Move, screen, finger, {}});
    if (finger == 0) fedPointer_ = screen;
    fed({FedInput::Kind::Move, screen, finger, {}, false});
}
void Input::pointerUp(Vec2 screen, int finger) {
    queue_.push_back({Kind::Up, screen, finger, {}});
    if (finger == 0) fedPointer_ = screen;
    fed({FedInput::Kind::Up, screen, finger, {}, false});
}
void Input::wheel(Vec2 notches) {
    queue_.push_back({Kind::Wheel, notches, 0, {}});
    fed({FedInput::Kind::Wheel, fedPointer_, 0, {}, false, notches.y});
}
void Input::key(std::string_view name, bool down) {
    queue_.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, 0, std::string(name)});
    fed({FedInput::Kind::Key, {}, 0, name, down});
}

void Input::beginFrame() {
    pressedThisFrame_ = releasedThisFrame_ = false;
    wheel_ = {};
    for (auto& [k, s] : keys_)
        s.down = s.up = false;
    // Touches that ended last frame are gone; the rest stand still until they move.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_)
        t.phase = TouchPhase::Stationary;

    // A press and a release of the same finger in one frame: the release waits for the next
    // frame, so the game sees the press.
    std::vector<Event> later;
    auto touch = [&](int finger) -> Touch* {
        for (auto& t : touches_)
            if (t.fingerId == finger) return &t;
        return nullptr;
    };
    for (auto& e : queue_) {
        switch (e.kind) {
        case Kind::Down:
            if (Touch* t = touch(e.finger)) {
                if (t->phase == TouchPhase::Stationary || t->phase == TouchPhase::Moved)
                    t->position = e.pos; // a second press of a finger already down: a move
                else
                    later.push_back(e); // it went up (or down) in this frame already
                break;
            }
            touches_.push_back({e.finger, e.pos, TouchPhase::Began});
            if (e.finger == 0) {
                pointer_ = e.pos;
                held_ = pressedThisFrame_ = true;
            }
            break;
        case Kind::Move:
            if (Touch* t = touch(e.finger)) {
                t->position = e.pos;
                if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            }
            if (e.finger == 0) pointer_ = e.pos;
            break;
        case Kind::Up:
            if (Touch* t = touch(e.finger)) {
                if (t->phase == TouchPhase::Began) {
                    later.push_back(e);
                    break;
                }
                t->position = e.pos;
                t->phase = TouchPhase::Ended;
            }
            if (e.finger == 0) {
                pointer_ = e.pos;
                if (held_) releasedThisFrame_ = true;
                held_ = false;
            }
            break;
        case Kind::Wheel:
            wheel_ = wheel_ + e.pos;
            break;
        case Kind::KeyDown: {
            KeyState& s = keys_[e.key];
            if (s.up) {
                later.push_back(e);
                break;
            }
            if (!s.held) s.down = true;
            s.held = true;
            break;
        }
        case Kind::KeyUp: {
            KeyState& s = keys_[e.key];
            if (s.down) {
                later.push_back(e);
                break;
            }
            if (s.held) s.up = true;
            s.held = false;
            break;
        }
        }
    }
    queue_.swap(later);

    for (auto& [name, a] : actions_) {
        bool held = false;
        for (auto& k : a.keys)
            if (auto it = keys_.find(k); it != keys_.end() && it->second.held) held = true;
        a.state.down = held && !a.state.held;
        a.state.up = !held && a.state.held;
        a.state.held = held;
    }
}
