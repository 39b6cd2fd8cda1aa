#include "engine/ui/Button.h"

#include "engine/internal/BoundCall.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenInterface.h"

#include <algorithm>

// Out of line: the bound calls are the engine's own type.
Button::Button() = default;
Button::Button(const Button& o) = default;
Button::~Button() = default;

bool Button::holds(int finger) const {
    return std::find(fingers_.begin(), fingers_.end(), finger) != fingers_.end();
}

bool Button::looksPressed() const {
    return isPressed() && interactable && isActiveAndEnabled();
}

void Button::press(int finger) {
    if (!isActiveAndEnabled() || holds(finger)) return;
    fingers_.push_back(finger);
    if (!interactable) return;
    Ref<Button> self(this);
    invokeAll(onPress, gameObject());
    if (self) pressListeners.notify();
}

void Button::release(int finger, bool tapped) {
    auto it = std::find(fingers_.begin(), fingers_.end(), finger);
    if (it == fingers_.end()) return;
    fingers_.erase(it);
    if (!interactable || !isActiveAndEnabled()) return;
    Ref<Button> self(this);
    invokeAll(onRelease, gameObject());
    if (self) releaseListeners.notify();
    // A release that switched the button off (the duel's reload lock) ends it there.
    if (!tapped || !self || !isActiveAndEnabled()) return;
    ++clicks_;
    invokeAll(onClick, gameObject());
    if (self) clickListeners.notify();
}

void Button::describe(Describe<Button>& d) {
    d.name("Button")
        .field("interactable", &Button::interactable)
        .field("action", &Button::action)
        .field("pressedTint", &Button::pressedTint)
        .field("pressedScale", &Button::pressedScale)
        .field("onClick", &Button::onClick)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease);
}

void Button::onEnable() {
    scene().screen().track(this);
}

void Button::onDisable() {
    fingers_.clear();
    scene().screen().untrack(this);
}
