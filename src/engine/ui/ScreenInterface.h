#pragma once
// The screen interface service: the screen's size and safe area, what the pointer meets on the
// screen canvases, and the presses, releases and taps it hands to buttons and scroll views.
//
// Each frame, once input is applied and before any behaviour runs, every finger that went down
// presses what it meets: the topmost element (in draw order) that blocks the pointer, handed on
// to the nearest button above it. The press belongs to that button until the same finger lifts,
// whatever else happens meanwhile; fingers are independent. A finger that moves past a scroll
// view's threshold drags the scroll view instead and releases its button without a tap. The
// mouse wheel scrolls the scroll view under the pointer. Named input actions press the buttons
// bound to them that a finger at the button's centre would press (on the screen, nothing else
// on top), each as it becomes held. Scroll views glide, take their keys and report changes at the end of the
// frame. The engine has one; the app gives it the window's size (default 1920 x 1080).
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/EngineSystem.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class Button;
class Canvas;
class Component;
class Engine;
class GameObject;
class Graphic;
class Scene;
class ScrollRect;

/// Screen size, safe area, pointer tests and pointer events of the screen canvases.
class ScreenInterface : public EngineSystem {
public:
    explicit ScreenInterface(Engine& engine, int width = 1920, int height = 1080);

    /// The screen size of a scene's run in pixels (the default size outside any scene).
    static Vec2 screenSizeOf(const Scene* scene);

    // ---- the screen ----
    /// Sets the window's size in pixels (the app's `--window`, or a resized window).
    void setWindowSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    /// The part of the screen clear of notches and rounded corners, in pixels.
    Rect safeArea() const;
    /// Where the safe area comes from (the engine sets the device service); unset: the full
    /// screen.
    std::function<Rect()> safeAreaSource;

    // ---- what the pointer meets ----
    /// Elements that block the pointer at a screen point, topmost first.
    std::vector<Graphic*> raycastAll(Vec2 screen) const;
    /// The topmost element that blocks the pointer at a screen point, or null.
    Graphic* raycast(Vec2 screen) const;
    /// What blocks the pointer as the canvases stand now, taken once to test many points of the
    /// same moment: `blocks(p)` is `raycast(p) != nullptr` at the cost of a few rectangle tests.
    /// It goes stale as soon as an element moves, changes or is switched on or off.
    class PointerBlockers {
    public:
        bool blocks(Vec2 screen) const;

    private:
        friend class ScreenInterface;
        // Each element that blocks the pointer, in draw order: its own area, then the masks
        // above it.
        std::vector<RectTransform::ScreenArea> areas_;
        std::vector<size_t> ends_; // where each element's areas end in `areas_`
        bool inside(size_t element, Vec2 screen) const;
    };
    PointerBlockers pointerBlockers() const;
    /// The mouse pointer (the primary pointer) is over an element.
    bool isPointerOverElement() const;
    /// The finger with that id is on the screen and over an element.
    bool isPointerOverElement(int fingerId) const;
    /// Every element drawn, in draw order (bottom first).
    std::vector<Graphic*> drawList() const;
    /// The screen centre of an element's rectangle (pixels from the bottom-left), or nothing for
    /// an object that is not a screen element. The input script clicks and presses there.
    std::optional<Vec2> centreOf(const GameObject& element) const;
    /// The object of the button a finger holds now, or null.
    GameObject* pressedBy(int finger) const;

    void pointerEvents(Scene& scene) override;
    void endFrame(Scene& scene) override;

    /// Live components the interface walks each frame register here while enabled, so that a
    /// frame costs what the interface holds, not what the scene holds.
    void track(Component* c);
    void untrack(Component* c);

private:
    std::vector<Canvas*> rootCanvases() const;
    template <class T> static void prune(std::vector<Ref<T>>& list) {
        std::erase_if(list, [](const Ref<T>& r) { return !r; });
    }
    std::vector<Ref<Button>> actionButtons_;
    std::vector<Ref<ScrollRect>> scrollViews_;
    std::vector<Ref<Canvas>> canvases_;
    struct Press {
        Ref<Button> button;
        Ref<ScrollRect> scroll;
        Vec2 start, last;
        bool dragging = false;
    };
    void begin(int finger, Vec2 pos);
    void move(int finger, Vec2 pos);
    void end(int finger, Vec2 pos, bool lifted);
    Button* buttonAt(Vec2 pos) const;
    Scene& scene() const;

    Engine& engine_;
    int width_, height_;
    std::map<int, Press> presses_;
};
