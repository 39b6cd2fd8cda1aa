#include "shell/Vibrate_Event.h"

#include "common/Vibration.h"

void Vibrate_Event::vibrate() {
    vibrateIfEnabled(scene());
}

void Vibrate_Event::describe(Describe<Vibrate_Event>& d) {
    d.GAME_OP(vibrate);
}
