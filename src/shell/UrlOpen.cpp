/*
 * Reaches the system through the scene's device service, keeping nothing itself.
 */
#include "shell/UrlOpen.h"

#include "engine/Device.h"
#include "engine/Scene.h"

void UrlOpen::openUrl(std::string url) {
    scene().device().openUrl(url);
}

void UrlOpen::describe(Describe<UrlOpen>& d) {
    d.OP(openUrl);
}
