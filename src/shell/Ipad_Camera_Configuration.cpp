#include "shell/Ipad_Camera_Configuration.h"

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

void Ipad_Camera_Configuration::awake() {
    bool ipad = scene().device().model().find("iPad") != std::string::npos;
    if (normalCamera) normalCamera->setActive(!ipad);
    if (ipadCamera) ipadCamera->setActive(ipad);
}

void Ipad_Camera_Configuration::describe(Describe<Ipad_Camera_Configuration>& d) {
    d.GAME_FIELD(normalCamera).GAME_FIELD(ipadCamera);
}
