#include "shell/ShellBehaviours.h"

#include "engine/TypeDesc.h"
#include "shell/CameraShake.h"
#include "shell/CanvasCamera.h"
#include "shell/DeleteObject.h"
#include "shell/DisableObject.h"
#include "shell/Enable_Audio.h"
#include "shell/Face_Camera.h"
#include "shell/LoadSceneScript.h"
#include "shell/Non_Stop_Music.h"
#include "shell/RestartLevel.h"

void registerShellBehaviours(Registry& r) {
    r.add<LoadSceneScript>().add<RestartLevel>().add<Non_Stop_Music>().add<Enable_Audio>().add<DeleteObject>().add<DisableObject>();
    r.add<CanvasCamera>().add<CameraShake>().add<Face_Camera>();
}
