#include "shell/UrlOpen.h"

#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"

void UrlOpen::openUrl(std::string url) {
    scene().device().openUrl(url);
}

void UrlOpen::describe(Describe<UrlOpen>& d) {
    d.GAME_OP(openUrl).takesWebAddress();
}
