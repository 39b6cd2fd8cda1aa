#include "pirate/Best_Time.h"

#include "engine/media/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "pirate/Timer.h"
#include "scores/LeaderBoard.h"

#include <cmath>

void Best_Time::start() {
    best_ = LeaderBoard::GetEntry(scene().prefs(), 0).score;
    passed_ = best_ <= 0;
    if (label) label->text = "Best " + Timer::format(static_cast<float>(best_));
    if (plate) plate->setActive(best_ > 0);
}

void Best_Time::update() {
    if (passed_ || !timer) return;
    // Passed once the timer's own figure is higher: the figure that the table would record.
    if (std::llround(timer->timer) <= best_) return;
    passed_ = true;
    if (flourish) flourish->setActive(true);
    if (auto* sound = gameObject().getComponent<AudioSource>()) sound->play();
}

void Best_Time::describe(Describe<Best_Time>& d) {
    d.GAME_FIELD(timer).GAME_FIELD(plate).GAME_FIELD(label).GAME_FIELD(flourish);
}
