#include "engine/ui/ScreenInterface.h"

#include "engine/host/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <optional>

namespace {
constexpr int kDefaultWidth = 1920, kDefaultHeight = 1080;

void collectGraphics(const GameObject& g, std::vector<Graphic*>& out) {
    if (!g.activeInHierarchy()) return;
    for (auto& c : g.components())
        if (auto* gr = componentCast<Graphic>(c.get()); gr && gr->isActiveAndEnabled()) out.push_back(gr);
    for (size_t i = 0; i < g.childCount(); ++i)
        collectGraphics(*g.child(i), out);
}

template <class T> T* liveAbove(const GameObject& g) {
    for (const GameObject* o = &g; o; o = o->parent())
        for (auto* c : o->getComponents<T>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}
} // namespace

ScreenInterface::ScreenInterface(Engine& engine, int width, int height)
    : engine_(engine), width_(width), height_(height) {}

Vec2 ScreenInterface::screenSizeOf(const Scene* scene) {
    if (scene) return scene->screen().size();
    return {static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)};
}

Scene& ScreenInterface::scene() const {
    return engine_.scene();
}

void ScreenInterface::setWindowSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine_.log().error("the window size must be positive, not " + std::to_string(width) + "x" +
                            std::to_string(height) + "; keeping " + std::to_string(width_) + "x" +
                            std::to_string(height_));
        return;
    }
    width_ = width;
    height_ = height;
}

Rect ScreenInterface::safeArea() const {
    if (safeAreaSource) return safeAreaSource();
    return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

void ScreenInterface::track(Component* c) {
    if (auto b = dynamic_cast<Button*>(c)) {
        actionButtons_.emplace_back(b); // every button: its action may be set later
    } else if (auto v = dynamic_cast<ScrollRect*>(c)) {
        scrollViews_.emplace_back(v);
    } else if (auto k = dynamic_cast<Canvas*>(c)) {
        canvases_.emplace_back(k);
    }
}

void ScreenInterface::untrack(Component* c) {
    auto drop = [c](auto& list) { std::erase_if(list, [c](const auto& r) { return !r || r.get() == c; }); };
    drop(actionButtons_);
    drop(scrollViews_);
    drop(canvases_);
}

std::vector<Canvas*> ScreenInterface::rootCanvases() const {
    std::vector<Canvas*> canvases;
    for (const Ref<Canvas>& r : canvases_)
        if (Canvas* c = r.get();
            c && c->isActiveAndEnabled() && RectTransform::rootCanvasOf(c->gameObject()) == c)
            canvases.push_back(c);
    // In their sorting order, canvases of the same order as they came (a screen has a few: an
    // insertion sort, which keeps that order as a stable sort does, without its buffer).
    for (size_t i = 1; i < canvases.size(); ++i)
        for (size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder; --j)
            std::swap(canvases[j], canvases[j - 1]);
    return canvases;
}

std::vector<Graphic*> ScreenInterface::drawList() const {
    std::vector<Graphic*> out;
    for (Canvas* c : rootCanvases())
        collectGraphics(c->gameObject(), out);
    return out;
}

namespace {
// Each element of the screen canvases that blocks the pointer, in draw order, one walk down each
// canvas: `each(element, walk, masks)` with the walk at the element's object and `masks(add)`
// giving `add` the screen area of each mask over it (its own first, then upwards), each mask's
// worked out once for all the elements under it.
template <class Each> void eachBlocker(const std::vector<Canvas*>& canvases, Each&& each) {
    struct MaskAt {
        const GameObject* object = nullptr;
        std::optional<RectTransform::ScreenArea> area; // none: no mask that counts there
    };
    std::vector<MaskAt> masks;
    CanvasWalk walk;
    std::vector<RectTransform::ScreenArea> above; // masks above the canvas, bottom first
    for (Canvas* c : canvases) {
        bool aboveRead = false;
        masks.clear();
        walk.run(*c, [&](const CanvasWalk& w) {
            const size_t top = w.depth() - 1;
            const GameObject& g = w.object(top);
            auto masksOver = [&](auto&& add) {
                if (masks.size() < w.depth()) masks.resize(w.depth());
                for (size_t i = w.depth(); i-- > 0;) {
                    MaskAt& m = masks[i];
                    if (m.object != &w.object(i)) {
                        m.object = &w.object(i);
                        m.area.reset();
                        const Mask* mask = m.object->template getComponent<Mask>();
                        if (mask && mask->isActiveAndEnabled() && w.rectAt(i)) m.area = w.areaAt(i);
                    }
                    if (m.area && !add(*m.area)) return;
                }
                if (!aboveRead) {
                    aboveRead = true;
                    above.clear();
                    for (const GameObject* o = c->gameObject().parent(); o; o = o->parent()) {
                        auto m = o->getComponent<Mask>();
                        if (!m || !m->isActiveAndEnabled()) continue;
                        if (auto mr = o->getComponent<RectTransform>()) above.push_back(mr->screenArea());
                    }
                }
                for (const RectTransform::ScreenArea& a : above)
                    if (!add(a)) return;
            };
            for (auto& comp : g.components()) {
                auto* gr = componentCast<Graphic>(comp.get());
                if (!gr || !gr->isActiveAndEnabled() || !gr->raycastTarget || !w.rectAt(top)) continue;
                each(gr, w, masksOver);
            }
        });
    }
}
} // namespace

std::vector<Graphic*> ScreenInterface::raycastAll(Vec2 screen) const {
    std::vector<Graphic*> hits;
    eachBlocker(rootCanvases(), [&](Graphic* gr, const CanvasWalk& w, auto& masksOver) {
        if (!w.areaAt(w.depth() - 1).contains(screen)) return;
        bool inside = true;
        masksOver([&](const RectTransform::ScreenArea& a) { return inside = a.contains(screen); });
        if (inside) hits.push_back(gr);
    });
    std::reverse(hits.begin(), hits.end()); // topmost first
    return hits;
}

ScreenInterface::PointerBlockers ScreenInterface::pointerBlockers() const {
    PointerBlockers b;
    eachBlocker(rootCanvases(), [&](Graphic*, const CanvasWalk& w, auto& masksOver) {
        b.areas_.push_back(w.areaAt(w.depth() - 1));
        masksOver([&](const RectTransform::ScreenArea& a) {
            b.areas_.push_back(a);
            return true;
        });
        b.ends_.push_back(b.areas_.size());
    });
    return b;
}

bool ScreenInterface::PointerBlockers::inside(size_t element, Vec2 screen) const {
    bool in = true;
    for (size_t i = element ? ends_[element - 1] : 0; i < ends_[element] && in; ++i)
        in = areas_[i].contains(screen);
    return in;
}

bool ScreenInterface::PointerBlockers::blocks(Vec2 screen) const {
    for (size_t e = 0; e < ends_.size(); ++e)
        if (inside(e, screen)) return true;
    return false;
}

Graphic* ScreenInterface::raycast(Vec2 screen) const {
    auto hits = raycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

bool ScreenInterface::isPointerOverElement() const {
    return raycast(scene().input().mousePosition()) != nullptr;
}

bool ScreenInterface::isPointerOverElement(int fingerId) const {
    for (const Touch& t : scene().input().touches())
        if (t.fingerId == fingerId) return raycast(t.position) != nullptr;
    return false;
}

std::optional<Vec2> ScreenInterface::centreOf(const GameObject& element) const {
    auto r = element.getComponent<RectTransform>();
    if (!r || !r->canvas()) return std::nullopt;
    return r->screenRect().center();
}

GameObject* ScreenInterface::pressedBy(int finger) const {
    auto it = presses_.find(finger);
    if (it == presses_.end()) return nullptr;
    Button* b = it->second.button.get();
    return b && b->holds(finger) ? &b->gameObject() : nullptr;
}

Button* ScreenInterface::buttonAt(Vec2 pos) const {
    Graphic* hit = raycast(pos);
    return hit ? liveAbove<Button>(hit->gameObject()) : nullptr;
}

void ScreenInterface::begin(int finger, Vec2 pos) {
    if (presses_.count(finger)) end(finger, pos, false);
    Press p;
    p.start = p.last = pos;
    if (Graphic* hit = raycast(pos)) {
        p.button.reset(liveAbove<Button>(hit->gameObject()));
        p.scroll.reset(liveAbove<ScrollRect>(hit->gameObject()));
    }
    presses_[finger] = p;
    if (Button* b = p.button.get()) b->press(finger);
}

void ScreenInterface::move(int finger, Vec2 pos) {
    auto it = presses_.find(finger);
    if (it == presses_.end()) return;
    Press& p = it->second;
    ScrollRect* s = p.scroll.get();
    if (!s) return;
    if (!p.dragging) {
        if ((pos - p.start).length() < s->dragThreshold) return;
        // From here the finger scrolls: its button lets go without a tap.
        p.dragging = true;
        p.last = pos;
        s->beginDrag();
        Ref<Button> b = p.button;
        p.button.reset();
        if (b) b->release(finger, false);
        return;
    }
    Vec2 d = pos - p.last;
    p.last = pos;
    s->dragBy(d);
}

void ScreenInterface::end(int finger, Vec2 pos, bool lifted) {
    auto it = presses_.find(finger);
    if (it == presses_.end()) return;
    Press p = it->second;
    presses_.erase(it);
    if (ScrollRect* s = p.scroll.get(); s && p.dragging) s->endDrag();
    if (Button* b = p.button.get()) {
        bool tapped = lifted && !p.dragging && buttonAt(pos) == b;
        b->release(finger, tapped);
    }
}

void ScreenInterface::pointerEvents(Scene& s) {
    Input& in = s.input();
    std::vector<Touch> touches = in.touches(); // buttons' operations may feed input meanwhile
    for (const Touch& t : touches) {
        switch (t.phase) {
        case TouchPhase::Began:
            begin(t.fingerId, t.position);
            break;
        case TouchPhase::Moved:
            move(t.fingerId, t.position);
            break;
        case TouchPhase::Ended:
            end(t.fingerId, t.position, true);
            break;
        case TouchPhase::Canceled:
            end(t.fingerId, t.position, false);
            break;
        case TouchPhase::Stationary:
            break;
        }
    }
    // The wheel scrolls the scroll view under the mouse pointer.
    if (Vec2 w = in.mouseScrollDelta(); w.x != 0 || w.y != 0)
        if (Graphic* hit = raycast(in.mousePosition()))
            if (ScrollRect* v = liveAbove<ScrollRect>(hit->gameObject())) v->scrollWheel(w);
    prune(actionButtons_);
    std::vector<Ref<Button>> buttons = actionButtons_; // a press may enable or disable buttons
    for (auto& r : buttons) {
        Button* b = r.get();
        if (!b || b->action.empty()) continue;
        if (in.getActionDown(b->action)) {
            // A key presses only what a finger at the button's centre would: nothing off the
            // screen or under another element (a pause's shade). A key held on meanwhile
            // presses nothing until it is pressed again.
            std::optional<Vec2> c = centreOf(b->gameObject());
            bool onScreen = c && c->x >= 0 && c->y >= 0 && c->x <= static_cast<float>(width_) &&
                            c->y <= static_cast<float>(height_);
            if (onScreen && buttonAt(*c) == b) b->press(-1);
        } else if (in.getActionUp(b->action))
            b->release(-1, true);
    }
}

void ScreenInterface::endFrame(Scene& s) {
    prune(scrollViews_);
    std::vector<Ref<ScrollRect>> views = scrollViews_;
    // Glides and keys run on the frame's real time: a paused game's menus still scroll.
    for (auto& r : views)
        if (ScrollRect* v = r.get(); v && v->isActiveAndEnabled())
            v->tick(s.input(), s.time().unscaledDeltaTime());
    for (auto& r : views)
        if (ScrollRect* v = r.get(); v && v->isActiveAndEnabled()) v->checkChanged();
}
