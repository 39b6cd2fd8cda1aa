/*
 * A static reference shared by all copies lets awake tell the first from later ones; update then
 * checks the scene name.
 */
#include "shell/Non_Stop_Music.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

Ref<Non_Stop_Music>& Non_Stop_Music::instance() {
    static Ref<Non_Stop_Music> registered;
    return registered;
}

void Non_Stop_Music::awake() {
    Non_Stop_Music* current = Instance();
    // The duplicate returns before registering, so the reference stays on the playing copy.
    if (current && current != this) {
        scene().remove(&gameObject()); // the music already playing goes on
        return;
    }
    instance().reset(this);
    scene().keepAlive(&gameObject());
}

void Non_Stop_Music::update() {
    const std::string& name = scene().name();
    if (name != "Play_Menu" && name != "High_Scores" && name != "Principal_Menu") scene().remove(&gameObject());
}
