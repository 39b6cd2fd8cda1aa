#pragma once
// Keeps one menu music object playing while the player moves among the three menu scenes. The
// first menu's copy registers itself and survives loads; later menus' copies give way to it; any
// other scene removes it, so the next menu starts the music anew.
#include "engine/scene/Behaviour.h"

class Non_Stop_Music : public Behaviour {
public:
    /// The registered music behaviour, or null (also once its object has been removed).
    static Non_Stop_Music* Instance() { return instance().get(); }
    /// Forgets the registered instance (tests start from a fresh process state).
    static void resetInstance() { instance().reset(); }

    void awake() override;
    void update() override;

private:
    static Ref<Non_Stop_Music>& instance();
};
