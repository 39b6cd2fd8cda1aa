#include "pirate/Wall.h"

#include "common/Layers.h"
#include "common/Tags.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "pirate/Click_Position_Manager.h"

void Wall::start() {
    if (scriptManager) manager = scriptManager->getComponent<Click_Position_Manager>();
}

void Wall::onCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    if (other->layer() == layers::Pirate) {
        if (manager) manager->stopPirate();
        // The layer decides first, so a pirate collider never reaches the tag test.
        return;
    }
    const std::string& tag = other->tag();
    if (has(tag, tags::Obj) && has(tag, tags::Wood)) {
        // The touched collider sits two levels below the floating-wood object.
        GameObject* wood = other->parent() ? other->parent()->parent() : nullptr;
        if (wood) scene().remove(wood);
    }
}

void Wall::describe(Describe<Wall>& d) {
    d.GAME_FIELD(scriptManager);
}
