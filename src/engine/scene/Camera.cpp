#include "engine/scene/Camera.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScreenInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Where an object comes in a depth-first walk of the scene: the sibling positions from its root.
std::vector<size_t> sceneOrder(const GameObject& g) {
    std::vector<size_t> at;
    for (const GameObject* o = &g; o; o = o->parent())
        at.push_back(o->siblingIndex());
    std::reverse(at.begin(), at.end());
    return at;
}
} // namespace

Camera* Camera::main(const Scene& scene) {
    Camera* found = nullptr;
    std::vector<size_t> foundAt;
    for (const Ref<Camera>& r : scene.cameras()) {
        Camera* c = r.get();
        if (!c || !c->isActiveAndEnabled() || c->gameObject().tag() != "MainCamera") continue;
        if (!found) {
            found = c;
            continue;
        }
        // Two main cameras: the one first in the scene wins, as a walk of the scene finds it.
        if (foundAt.empty()) foundAt = sceneOrder(found->gameObject());
        std::vector<size_t> at = sceneOrder(c->gameObject());
        if (at < foundAt) {
            found = c;
            foundAt = std::move(at);
        }
    }
    return found;
}

void Camera::onEnable() {
    scene().cameras_.emplace_back(this);
}

void Camera::onDisable() {
    std::erase_if(scene().cameras_, [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

Vec2 Camera::pixelSize() const {
    return ScreenInterface::screenSizeOf(inScene() ? &scene() : nullptr);
}

const Camera::View& Camera::view() const {
    Vec2 pixels = pixelSize();
    const GameObject& g = gameObject();
    const bool keep = inScene();
    const uint64_t now = keep ? scene().transformChanges() : 0;
    Kept& k = kept_;
    if (keep && k.valid && k.orthographic == orthographic && k.fieldOfView == fieldOfView &&
        k.orthographicSize == orthographicSize && k.view.pixels == pixels && !g.movedSince(k.stamp))
        return k.view;
    View& v = k.view;
    const View was = v;
    v.position = g.position();
    v.rotation = g.rotation();
    v.inverse = v.rotation.inverse();
    v.pixels = pixels;
    float aspect = pixels.y > 0 ? pixels.x / pixels.y : 1;
    float h = orthographic ? orthographicSize : portable::tan(fieldOfView * 0.5f * kDeg2Rad);
    v.half = {h * aspect, h};
    k.stamp = now;
    // (Set again to the same place, a camera keeps its view.)
    if (!k.valid || std::memcmp(&was, &v, sizeof v) != 0) ++k.count;
    k.orthographic = orthographic;
    k.fieldOfView = fieldOfView;
    k.orthographicSize = orthographicSize;
    k.valid = keep;
    return v;
}
int Camera::pixelWidth() const {
    return static_cast<int>(pixelSize().x);
}
int Camera::pixelHeight() const {
    return static_cast<int>(pixelSize().y);
}
float Camera::aspect() const {
    Vec2 s = pixelSize();
    return s.y > 0 ? s.x / s.y : 1;
}

Vec3 Camera::toViewport(const View& v, bool orthographic, const Vec3& world) {
    Vec3 c = v.inverse * (world - v.position);
    Vec2 e = v.half;
    float d = 1;
    if (!orthographic) {
        d = c.z;
        if (std::fabs(d) < 1e-6f) d = d < 0 ? -1e-6f : 1e-6f; // on the camera's own plane
    }
    return {0.5f + 0.5f * c.x / (d * e.x), 0.5f + 0.5f * c.y / (d * e.y), c.z};
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    return toViewport(view(), orthographic, world);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const View& w = view();
    Vec3 v = toViewport(w, orthographic, world);
    Vec2 s = w.pixels;
    return {v.x * s.x, v.y * s.y, v.z};
}

Camera::Projection Camera::projection() const {
    Projection p;
    p.view_ = view();
    p.orthographic_ = orthographic;
    return p;
}

Vec3 Camera::Projection::toScreen(const Vec3& world) const {
    Vec3 v = toViewport(view_, orthographic_, world);
    Vec2 s = view_.pixels;
    return {v.x * s.x, v.y * s.y, v.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
    const View& w = view();
    Vec2 e = w.half;
    float d = orthographic ? 1 : v.z;
    Vec3 c{(2 * v.x - 1) * e.x * d, (2 * v.y - 1) * e.y * d, v.z};
    return w.position + w.rotation * c;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    Vec2 v = screenToViewportPoint({screen.x, screen.y});
    return viewportToWorldPoint({v.x, v.y, screen.z});
}

Ray Camera::viewportPointToRay(Vec2 viewport) const {
    Vec3 origin = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    const View& v = view();
    if (orthographic) return Ray(origin, v.rotation * Vec3::forward());
    return Ray(origin, origin - v.position);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

Vec2 Camera::screenToViewportPoint(Vec2 screen) const {
    Vec2 s = view().pixels;
    return {s.x > 0 ? screen.x / s.x : 0, s.y > 0 ? screen.y / s.y : 0};
}

Vec2 Camera::viewportToScreenPoint(Vec2 viewport) const {
    Vec2 s = view().pixels;
    return {viewport.x * s.x, viewport.y * s.y};
}

void Camera::describe(Describe<Camera>& d) {
    d.name("Camera")
        .field("orthographic", &Camera::orthographic)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask);
}
