#include "pirate/Timer.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>

std::string Timer::format(float seconds) {
    char buf[32];
    // 12.5 gives "0013"; 12345 keeps five digits, as the width is a minimum.
    std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(std::llround(seconds)));
    return buf;
}

void Timer::update() {
    timer += scene().time().deltaTime();
    if (Text* label = gameObject().getComponent<Text>()) label->text = format(timer);
}

void Timer::describe(Describe<Timer>& d) {
    d.GAME_FIELD(timer);
}
