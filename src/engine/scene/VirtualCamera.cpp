#include "engine/scene/VirtualCamera.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraNoise.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

CameraNoise* VirtualCamera::noise() const {
    return gameObject().getComponent<CameraNoise>();
}

Camera* VirtualCamera::drivenCamera() const {
    if (Camera* c = camera.get()) return c;
    return inScene() ? Camera::main(scene()) : nullptr;
}

void VirtualCamera::lateUpdate() {
    Camera* cam = drivenCamera();
    if (!cam) return;
    GameObject& target = cam->gameObject();
    if (&target == &gameObject()) {
        // Shaking its own object would pile each frame's shake onto the last.
        if (!warned_)
            scene().log().error(gameObject().path() +
                                ": a virtual camera cannot sit on the camera it drives; "
                                "put it on an object of its own");
        warned_ = true;
        return;
    }
    Vec3 pos = gameObject().position();
    Quat rot = gameObject().rotation();
    if (CameraNoise* n = noise(); n && n->isActiveAndEnabled()) {
        n->advance(scene().time().deltaTime());
        pos += rot * n->positionOffset();
        rot = rot * Quat::euler(n->rotationOffset());
    }
    target.setPosition(pos);
    target.setRotation(rot);
}

void VirtualCamera::describe(Describe<VirtualCamera>& d) {
    d.name("VirtualCamera").field("camera", &VirtualCamera::camera);
}
