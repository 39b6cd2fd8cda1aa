#include "copters/PowerUp.h"

#include "common/Heroes.h"
#include "common/Tags.h"
#include "copters/PowerUp_Spawner.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void PowerUp::start() {
    if (auto* found = scene().findObjectOfType<PowerUp_Spawner>()) spawner = Ref<PowerUp_Spawner>(found);
}

void PowerUp::onTriggerEnter2D(const TriggerEntry2D& t) {
    GameObject* shot = t.gameObject;
    if (!shot) return;
    scene().remove(shot);
    GameObject& part = gameObject();
    if (auto* sound = part.getComponent<AudioSource>()) sound->play();
    // With the collider off, a later shot cannot collect the same bubble.
    if (auto* shape = part.getComponent<CircleCollider2D>()) shape->setEnabled(false);
    if (auto* anim = part.getComponent<Animator>()) anim->setEnabled(true);
    GameObject* bubble = part.parent();
    if (!bubble) return;
    if (auto* anim = bubble->getComponent<Animator>())
        anim->play("Power_Up_Dissapear"); // spelled as the content files name it
    // A shot without Ruvo's name counts as Tasi's.
    std::string hero(has(shot->name(), heroes::Ruvo) ? heroes::Ruvo : heroes::Tasi);
    if (spawner) spawner->setPlayer(bubble->name(), hero);
}

void PowerUp::describe(Describe<PowerUp>& d) {
    d.GAME_FIELD(spawner);
}
