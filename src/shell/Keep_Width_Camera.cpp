#include "shell/Keep_Width_Camera.h"

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

void Keep_Width_Camera::awake() {
    Camera* camera = gameObject().getComponent<Camera>();
    if (!camera) return;
    baseSize_ = camera->orthographicSize;
    baseY_ = gameObject().localPosition().y;
    fit();
}

void Keep_Width_Camera::lateUpdate() {
    fit(); // the window may have been resized
}

void Keep_Width_Camera::fit() {
    Camera* camera = gameObject().getComponent<Camera>();
    if (!camera || !camera->orthographic || baseSize_ <= 0) return;
    float aspect = camera->aspect();
    if (!(aspect > 0)) return;
    float size = std::max(baseSize_, width / (2 * aspect));
    if (size == camera->orthographicSize) return;
    camera->orthographicSize = size;
    Vec3 p = gameObject().localPosition();
    gameObject().setLocalPosition({p.x, baseY_ + (size - baseSize_), p.z});
}

void Keep_Width_Camera::describe(Describe<Keep_Width_Camera>& d) {
    d.GAME_FIELD(width);
}
