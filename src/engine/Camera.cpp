#include "engine/Camera.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ScreenInterface.h"

#include <cmath>

Camera* Camera::main(const Scene& scene) {
    for (Camera* c : scene.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject().tag() == "MainCamera") return c;
    return nullptr;
}

Vec2 Camera::pixelSize() const {
    return ScreenInterface::screenSizeOf(inScene() ? &scene() : nullptr);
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

Vec2 Camera::halfExtent() const {
    float h = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad);
    return {h * aspect(), h};
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const GameObject& g = gameObject();
    Vec3 c = g.rotation().inverse() * (world - g.position());
    Vec2 e = halfExtent();
    float d = 1;
    if (!orthographic) {
        d = c.z;
        if (std::fabs(d) < 1e-6f) d = d < 0 ? -1e-6f : 1e-6f; // on the camera's own plane
    }
    return {0.5f + 0.5f * c.x / (d * e.x), 0.5f + 0.5f * c.y / (d * e.y), c.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    Vec3 v = worldToViewportPoint(world);
    Vec2 s = pixelSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
    const GameObject& g = gameObject();
    Vec2 e = halfExtent();
    float d = orthographic ? 1 : v.z;
    Vec3 c{(2 * v.x - 1) * e.x * d, (2 * v.y - 1) * e.y * d, v.z};
    return g.position() + g.rotation() * c;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    Vec2 v = screenToViewportPoint({screen.x, screen.y});
    return viewportToWorldPoint({v.x, v.y, screen.z});
}

Ray Camera::viewportPointToRay(Vec2 viewport) const {
    Vec3 origin = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return Ray(origin, gameObject().forward());
    return Ray(origin, origin - gameObject().position());
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

Vec2 Camera::screenToViewportPoint(Vec2 screen) const {
    Vec2 s = pixelSize();
    return {s.x > 0 ? screen.x / s.x : 0, s.y > 0 ? screen.y / s.y : 0};
}

Vec2 Camera::viewportToScreenPoint(Vec2 viewport) const {
    Vec2 s = pixelSize();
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
