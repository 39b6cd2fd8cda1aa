#include "shell/Face_Camera.h"

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"

void Face_Camera::lateUpdate() {
    Camera* cam = Camera::main(scene());
    if (!cam) return;
    GameObject& self = gameObject();
    Vec3 toCamera = cam->gameObject().position() - self.position();
    if (toCamera.sqrLength() < 1e-12f) return; // on the camera itself: no way to face it
    self.setRotation(Quat::lookRotation(toCamera, Vec3::up()));
    self.rotate({0, 180, 0}); // turn the visible side to the camera
}
