#include "common/TimeStamp.h"

#include "engine/scene/Scene.h"

int64_t ticksSinceYearOne(LocalTime t) {
    using namespace std::chrono;
    constexpr local_days yearOne{year{1} / January / 1};
    // count() gives LocalTime's own units, so these are ticks only while that unit is 100
    // nanoseconds.
    return (t - LocalTime{yearOne}).count();
}

std::string timeStampText(LocalTime t) {
    return std::to_string(ticksSinceYearOne(t));
}

std::string timeStampNow(Scene& scene) {
    return timeStampText(scene.device().localNow());
}
