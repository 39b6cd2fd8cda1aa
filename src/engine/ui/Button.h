#pragma once
// A control on a screen canvas. A finger (or the mouse) that goes down on the button, or on an
// element inside it, presses it; that press belongs to the button until the same finger lifts,
// wherever it has moved meanwhile, so two players can hold two buttons at once. Lifting
// releases it, and lifting over the same button also taps it. Each of the three notifications
// calls the operations bound to it in scene data, then the code listeners. A named input action
// (`action`, e.g. "fire_left") presses and releases the button from keys and pads as if by a
// finger of its own. A disabled button, or one on an inactive object, ignores presses (a press
// under way then ends without a release); one that is not `interactable` still takes the press
// away from what lies beneath it but notifies nothing. While a finger holds an interactable
// button, the button and everything drawn inside it look pressed: tinted darker and pushed in a
// little (smaller about its centre, a touch lower).
#include "engine/core/Listeners.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

struct BoundCall;

/// A pressable, tappable screen control.
class Button : public Component {
public:
    Button();
    Button(const Button& o);
    ~Button() override;

    bool interactable = true;
    std::string action;                        ///< input action that presses it; empty: none
    Color pressedTint{0.78f, 0.78f, 0.78f, 1}; ///< multiplies the colours drawn while pressed
    float pressedScale = 0.94f;                ///< its size while pressed, about its centre
    std::vector<BoundCall> onClick;            ///< a press lifted over the button
    std::vector<BoundCall> onPress;            ///< a finger went down on it
    std::vector<BoundCall> onRelease;          ///< that finger lifted, anywhere

    Listeners<> clickListeners, pressListeners, releaseListeners;

    /// Held by at least one finger.
    bool isPressed() const { return !fingers_.empty(); }
    /// Drawn pressed: held, interactable, enabled and on an active object.
    bool looksPressed() const;
    /// How many fingers hold it.
    int pressCount() const { return static_cast<int>(fingers_.size()); }
    /// Taps so far (for tests and tools).
    int clickCount() const { return clicks_; }

    // Driven by the screen interface. Finger -1 is the button's input action.
    /// A finger went down on the button.
    void press(int finger);
    /// That finger lifted; `tapped` when over the button still.
    void release(int finger, bool tapped);
    /// Holds the finger: true while `press(finger)` has not been answered by a release.
    bool holds(int finger) const;

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Button>& d);

private:
    std::vector<int> fingers_;
    int clicks_ = 0;
};
