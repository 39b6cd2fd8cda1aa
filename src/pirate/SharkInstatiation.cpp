#include "pirate/SharkInstatiation.h"

#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "pirate/SharkDoor.h"
#include "pirate/SignLookShark.h"

#include <algorithm>

void SharkInstatiation::start() {
    // The first release: the shark is active for the first time.
    announce();
    co = startRoutine(run());
    firstTime = true;
}

void SharkInstatiation::onEnable() {
    // Later releases; the first one is handled before the first frame.
    if (!firstTime) return;
    announce();
    startRoutine(run());
}

void SharkInstatiation::announce() {
    startPosition = gameObject().position();
    GameObject* sign = signRef.get();
    if (!sign) return;
    sign->setActive(true);
    // The lane's sign follows whichever of its two sharks was released last.
    if (GameObject* holder = sign->parent())
        if (SignLookShark* look = holder->getComponent<SignLookShark>())
            look->sharkType = SharkDoor::mirrored(gameObject()) ? 1 : 0;
}

Routine SharkInstatiation::run() {
    co_await seconds(warningTime);
    go = true;
    if (AudioSource* sound = gameObject().getComponent<AudioSource>()) sound->play();
    co_await seconds(swimTime);
    go = false;
    if (AudioSource* sound = gameObject().getComponent<AudioSource>()) sound->stop();
    // Back behind the gate; the sign was hidden by the gate as the shark came through.
    gameObject().setPosition(startPosition);
    gameObject().setActive(false);
}

void SharkInstatiation::update() {
    if (!go) return;
    float dt = scene().time().deltaTime();
    // The ramp may speed the sharks up during a run.
    float speed = scene().prefs().getFloat("sharkVelocity");
    if (GameObject* to = point.get())
        gameObject().setPosition(Vec3::moveTowards(gameObject().position(), to->position(), speed * dt));
    // Nothing turns the sound up again, so the fade carries over to the shark's later runs.
    if (AudioSource* sound = gameObject().getComponent<AudioSource>())
        sound->volume = std::max(0.0f, sound->volume - soundFade * dt);
}

void SharkInstatiation::restartShark() {
    co.stop();
    if (GameObject* sign = signRef.get()) sign->setActive(false);
    go = false;
    gameObject().setPosition(startPosition);
    // Deactivating also ends the run of a later release that is still under way.
    gameObject().setActive(false);
}

void SharkInstatiation::closeDoors() {
    SharkDoor::playOnLeaves(door1.get(), door2.get(), "Shark Door Close");
}

void SharkInstatiation::describe(Describe<SharkInstatiation>& d) {
    d.GAME_FIELD(point)
        .GAME_FIELD(signRef)
        .GAME_FIELD(door1)
        .GAME_FIELD(door2)
        .GAME_FIELD(startPosition)
        .GAME_FIELD(go)
        .GAME_FIELD(firstTime)
        .GAME_FIELD(warningTime)
        .GAME_FIELD(swimTime);
    d.GAME_FIELD(soundFade).GAME_OP(restartShark).GAME_OP(closeDoors);
}
