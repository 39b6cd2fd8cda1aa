#include "engine/core/Time.h"

void Time::setTimeScale(float s) {
    if (!(s > 0)) s = 0; // also catches NaN
    if (s == scale_) return;
    scale_ = s;
    if (onTimeScale) onTimeScale(s);
}
