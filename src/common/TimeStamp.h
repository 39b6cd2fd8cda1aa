#pragma once
// Time stamps of results: a local date and time written as the decimal count of 100-nanosecond
// ticks since 1 January of the year 1, 00:00 (the Gregorian calendar carried back, no time zone).
// Every date from the year 318 to 3168 gives 18 digits, so stamps of our era compare as text in
// the order of time.
#include "engine/platform/Device.h"

#include <cstdint>
#include <string>

class Scene;

/// Ticks of 100 nanoseconds from 0001-01-01 00:00 to `t`.
int64_t ticksSinceYearOne(LocalTime t);
/// The decimal text of those ticks.
std::string timeStampText(LocalTime t);
/// The stamp of the device's local date and time now.
std::string timeStampNow(Scene& scene);
