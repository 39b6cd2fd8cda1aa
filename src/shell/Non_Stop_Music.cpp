#include "shell/Non_Stop_Music.h"

#include "engine/media/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

Ref<Non_Stop_Music>& Non_Stop_Music::instance() {
    static Ref<Non_Stop_Music> registered;
    return registered;
}

void Non_Stop_Music::awake() {
    Non_Stop_Music* current = Instance();
    if (current && current != this) {
        // The music already playing goes on. This copy is gone at the end of the frame, but its
        // sound would start before then: it is switched off first, so it is never heard.
        for (AudioSource* source : gameObject().getComponents<AudioSource>())
            source->setEnabled(false);
        scene().remove(&gameObject());
        return;
    }
    instance().reset(this);
    scene().keepAlive(&gameObject());
}

void Non_Stop_Music::update() {
    const std::string& name = scene().name();
    if (name != "Play_Menu" && name != "High_Scores" && name != "Principal_Menu")
        scene().remove(&gameObject());
}
