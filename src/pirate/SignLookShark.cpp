#include "pirate/SignLookShark.h"

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

// Limits the sign's centre. With a sign 100 pixels wide on a screen 1100 wide, x stays between 50
// and 1100 / 1.1 = 1000: a shark at -300 gives 50, one at 1400 gives 1000.
Vec2 SignLookShark::clampToScreen(Vec2 screen, Vec2 signSize, Vec2 screenSize) const {
    // On a screen smaller than the sign the lower margin wins.
    auto keep = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
    return {keep(screen.x, signSize.x * 0.5f, screenSize.x / farEdge),
            keep(screen.y, signSize.y * 0.5f, screenSize.y / farEdge)};
}

void SignLookShark::update() {
    GameObject* sign = imageSign.get();
    if (!sign || !sign->activeInHierarchy()) return;
    auto* rect = sign->getComponent<RectTransform>();
    const Camera* cam = Camera::main(scene());
    if (!rect || !cam || sharkType < 0 || static_cast<size_t>(sharkType) >= target.size()) return;
    const GameObject* shark = target[static_cast<size_t>(sharkType)].get();
    if (!shark) return;
    Vec3 seen = cam->worldToScreenPoint(shark->position());
    Vec2 screen{static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight())};
    rect->setScreenPosition(clampToScreen({seen.x, seen.y}, rect->size(), screen));
}

void SignLookShark::describe(Describe<SignLookShark>& d) {
    d.GAME_FIELD(imageSign).GAME_FIELD(target).GAME_FIELD(sharkType).GAME_FIELD(farEdge);
}
