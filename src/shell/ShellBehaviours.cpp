#include "shell/ShellBehaviours.h"

#include "engine/scene/TypeDesc.h"
#include "shell/AddAd.h"
#include "shell/CameraShake.h"
#include "shell/CanvasCamera.h"
#include "shell/DeleteObject.h"
#include "shell/DisableObject.h"
#include "shell/Enable_Audio.h"
#include "shell/Face_Camera.h"
#include "shell/Ipad_Camera_Configuration.h"
#include "shell/Keep_Width_Camera.h"
#include "shell/Key_Hint.h"
#include "shell/LoadSceneScript.h"
#include "shell/Non_Stop_Music.h"
#include "shell/RestartLevel.h"
#include "shell/SafeArea.h"
#include "shell/ShowAd.h"
#include "shell/Sound_Switch.h"
#include "shell/UrlOpen.h"
#include "shell/Vibrate_Event.h"
#include "shell/Vibration.h"
#include "shell/adMobScript.h"
#include "shell/initializeAdMob.h"

void registerShellBehaviours(Registry& r) {
    r.add<LoadSceneScript>()
        .add<RestartLevel>()
        .add<Non_Stop_Music>()
        .add<Enable_Audio>()
        .add<DeleteObject>()
        .add<DisableObject>();
    r.add<CanvasCamera>().add<CameraShake>().add<Face_Camera>();
    r.add<initializeAdMob>().add<AddAd>().add<ShowAd>().add<adMobScript>();
    r.add<Vibration>().add<Vibrate_Event>().add<SafeArea>().add<Ipad_Camera_Configuration>().add<UrlOpen>();
    r.add<Keep_Width_Camera>().add<Key_Hint>();
    r.add<Sound_Switch>();
}
