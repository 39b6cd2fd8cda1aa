#pragma once
// Pointer, touch, key and named-action input as the game reads it. Positions are screen pixels
// with the origin at the bottom-left corner. Devices (the window, the runner's input script) feed
// events; the frame loop applies them in the input phase, so that "pressed this frame" means this
// frame.
#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Phase of a touch in the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

/// One event as a device fed it: the trace and a recording see these.
struct FedInput {
    enum class Kind { Down, Move, Up, Key, Wheel };
    Kind kind = Kind::Down;
    Vec2 pos; ///< screen pixels from the bottom-left (pointer events)
    int finger = 0;
    std::string_view key; ///< key name (key events)
    bool down = false;    ///< key events: pressed rather than released
    float notches = 0;    ///< wheel events (`pos`: where the pointer was)
};

/// The input state of the current frame.
class Input {
public:
    // ---- read by the game ----
    /// The primary button went down this frame (the mouse, or finger 0).
    bool getMouseButtonDown(int button = 0) const { return !covered_ && button == 0 && pressedThisFrame_; }
    bool getMouseButton(int button = 0) const { return !covered_ && button == 0 && held_; }
    bool getMouseButtonUp(int button = 0) const { return !covered_ && button == 0 && releasedThisFrame_; }
    Vec2 mousePosition() const { return pointer_; }
    int touchCount() const { return static_cast<int>(touches().size()); }
    const Touch& getTouch(int i) const { return touches().at(static_cast<size_t>(i)); }
    const std::vector<Touch>& touches() const { return covered_ ? noTouches_ : touches_; }
    /// How far the mouse wheel turned this frame, in notches (y > 0: away from the player).
    Vec2 mouseScrollDelta() const { return covered_ ? Vec2{} : wheel_; }
    /// Keys by name ("space", "escape", "left shift", "a", ...).
    bool getKeyDown(std::string_view key) const;
    bool getKey(std::string_view key) const;
    bool getKeyUp(std::string_view key) const;
    /// Named actions ("fire_left", "pause"): held while any key bound to the action is held or
    /// while a device holds the action itself.
    bool getAction(std::string_view action) const;
    /// The action became held this frame.
    bool getActionDown(std::string_view action) const;
    /// The action stopped being held this frame.
    bool getActionUp(std::string_view action) const;

    // ---- fed by devices; applied at the next `beginFrame` ----
    void pointerDown(Vec2 screen, int finger = 0);
    void pointerMove(Vec2 screen, int finger = 0);
    void pointerUp(Vec2 screen, int finger = 0);
    void key(std::string_view name, bool down);
    /// The mouse wheel turned, in notches (fractions from touchpads).
    void wheel(Vec2 notches);
    /// Where the devices last put the primary pointer (queued or applied).
    Vec2 fedPointerPosition() const { return fedPointer_; }
    /// A device holds or lets go of an action directly (an on-screen control, a pad button).
    void action(std::string_view name, bool down);
    /// Makes a key drive an action; an action may have several keys, a key several actions.
    void bindAction(std::string_view action, std::string_view key);

    /// Starts a frame: ends the previous frame's presses and applies the queued events.
    void beginFrame();
    /// Calls `watcher` with every event a device feeds, as it is fed.
    void watch(std::function<void(const FedInput&)> watcher) { watchers_.push_back(std::move(watcher)); }

    /// The player's last press came from a touch screen (set by the window: a finger, or a key
    /// or the mouse); it lasts across scenes. Hints about keys show only while it is false.
    bool touchInUse() const { return touchInUse_; }
    void setTouchInUse(bool touch) { touchInUse_ = touch; }

    // ---- a full-screen advertisement over the game ----
    /// While covered, the game reads no pointer, touch, key or action at all: what the player
    /// does is aimed at the advertisement on top.
    void setCovered(bool covered) { covered_ = covered; }
    bool covered() const { return covered_; }
    /// A click or a finger went down this frame, covered or not (what the advertisement reads).
    bool pressedUnderCover() const;

private:
    enum class Kind { Down, Move, Up, KeyDown, KeyUp, Wheel };
    struct Event {
        Kind kind;
        Vec2 pos;
        int finger;
        std::string key;
    };
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    void fed(const FedInput& e) {
        for (auto& w : watchers_)
            w(e);
    }
    std::vector<std::function<void(const FedInput&)>> watchers_;
    std::vector<Event> queue_;
    std::vector<Touch> touches_;
    std::unordered_map<std::string, KeyState> keys_;
    struct ActionState {
        std::vector<std::string> keys; // the action's own device key ("@name") is always among them
        KeyState state;
    };
    std::unordered_map<std::string, ActionState> actions_;
    ActionState& actionState(std::string_view name);
    const KeyState* actionKeyState(std::string_view name) const;
    Vec2 pointer_;
    Vec2 wheel_;
    Vec2 fedPointer_; // where the devices last put the primary pointer
    bool held_ = false, pressedThisFrame_ = false, releasedThisFrame_ = false;
    bool covered_ = false;
    bool touchInUse_ = false;
    static inline const std::vector<Touch> noTouches_{};
};
