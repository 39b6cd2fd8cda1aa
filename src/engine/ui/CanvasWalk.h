#pragma once
// A walk down a screen canvas's tree that reads the layout of each object on the way once.
#include "engine/scene/GameObject.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

#include <vector>

class Canvas;

/// One walk down a root canvas's tree, parent before children and those in their order, skipping
/// what is inactive: at each object the path down to it is at hand, and what the layout reads of
/// each level of it is read once for all the objects below, so that the screen area of an element
/// on it costs no walk up the hierarchy. Areas come out as `RectTransform::screenArea` gives
/// them. The canvas must be a root canvas (no canvas above it) and the first canvas on its object.
class CanvasWalk {
public:
    /// What the layout reads of one object on the path (`rect` and `area` once `areaAt` needed them).
    struct Level {
        const GameObject* object;
        const RectTransform* rect; ///< null for a plain object
        const Canvas* canvas;      ///< the walk's canvas at level 0, else unread
        Rect area;                 ///< its rectangle in its own units (`RectTransform::rectOf`)
        float place[6];            ///< its own units to its parent's (the canvas's: to the screen)
        bool read;
    };
    /// Calls `visit(walk)` at each active object of the tree of `root`, the canvas's own first.
    /// One walk may run down several canvases in turn.
    template <class Visit> void run(const Canvas& root, Visit&& visit) {
        root_ = &root;
        path_.clear();
        down(rootObject(), visit);
    }
    /// The levels of the path: 0 is the canvas's object, `depth() - 1` the object visited.
    size_t depth() const { return path_.size(); }
    const GameObject& object(size_t i) const { return *path_[i].object; }
    /// The element at level `i` (null for a plain object).
    const RectTransform* rectAt(size_t i) const;
    /// The screen area of the element at level `i` (`RectTransform::screenArea` of it).
    RectTransform::ScreenArea areaAt(size_t i) const;

private:
    template <class Visit> void down(const GameObject& g, Visit& visit) {
        if (!g.activeInHierarchy()) return;
        path_.push_back({&g, nullptr, nullptr, {}, {}, false});
        visit(*this);
        for (size_t i = 0; i < g.childCount(); ++i)
            down(*g.child(i), visit);
        path_.pop_back();
    }
    const GameObject& rootObject() const;
    void read(size_t i) const;
    const Canvas* root_ = nullptr;
    mutable std::vector<Level> path_;
};
