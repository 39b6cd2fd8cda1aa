#include "pirate/Wall.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "pirate/Click_Position_Manager.h"

namespace {
constexpr int kPirateLayer = 14;
}

void Wall::start() {
    if (scriptManager) manager = scriptManager->getComponent<Click_Position_Manager>();
}

void Wall::onCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    if (other->layer() == kPirateLayer) {
        if (manager) manager->stopPirate();
        return;
    }
    const std::string& tag = other->tag();
    if (tag.find("Obj") != std::string::npos && tag.find("Wood") != std::string::npos) {
        // The touched collider sits two levels below the floating-wood object.
        GameObject* wood = other->parent() ? other->parent()->parent() : nullptr;
        if (wood) scene().remove(wood);
    }
}
