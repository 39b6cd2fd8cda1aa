#include "shell/Keep_Width_Camera.h"

#include "engine/core/Math.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/VirtualCamera.h"

#include <algorithm>

Camera* Keep_Width_Camera::camera() const {
    if (Camera* own = gameObject().getComponent<Camera>()) return own;
    VirtualCamera* rig = gameObject().getComponent<VirtualCamera>();
    return rig ? rig->drivenCamera() : nullptr;
}

void Keep_Width_Camera::awake() {
    Camera* c = camera();
    if (!c) return;
    baseSize_ = c->orthographicSize;
    baseY_ = gameObject().localPosition().y;
    baseFov_ = c->fieldOfView;
    fit();
}

void Keep_Width_Camera::lateUpdate() {
    fit(); // the window may have been resized
}

void Keep_Width_Camera::onDisable() {
    Camera* c = camera();
    if (!c) return;
    if (!c->orthographic) {
        if (baseFov_ > 0) c->fieldOfView = baseFov_;
        return;
    }
    if (baseSize_ <= 0 || c->orthographicSize == baseSize_) return;
    c->orthographicSize = baseSize_;
    Vec3 p = gameObject().localPosition();
    gameObject().setLocalPosition({p.x, baseY_, p.z});
}

void Keep_Width_Camera::fit() {
    Camera* c = camera();
    if (!c) return;
    float screen = c->aspect();
    if (!(screen > 0)) return;
    if (!c->orthographic) {
        if (!(aspect > 0) || !(baseFov_ > 0)) return;
        float fov = baseFov_;
        if (screen < aspect) {
            float halfHeight = portable::tan(baseFov_ * 0.5f * kDeg2Rad) * aspect / screen;
            fov = 2 * portable::atan2(halfHeight, 1) * kRad2Deg;
        }
        if (fov != c->fieldOfView) c->fieldOfView = fov;
        return;
    }
    if (baseSize_ <= 0) return;
    float size = std::max(baseSize_, width / (2 * screen));
    if (size == c->orthographicSize) return;
    c->orthographicSize = size;
    Vec3 p = gameObject().localPosition();
    gameObject().setLocalPosition({p.x, baseY_ + (size - baseSize_), p.z});
}

void Keep_Width_Camera::describe(Describe<Keep_Width_Camera>& d) {
    d.GAME_FIELD(width);
    d.GAME_FIELD(aspect);
}
