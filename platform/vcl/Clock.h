// Seconds on the system's monotonic clock, which no change of the date moves. A test that runs
// the bench in virtual time puts a clock of its own in its place.
#pragma once

#include <functional>

double MonotonicSeconds();
// Replaces the clock for the whole process; an empty function gives the system's back.
void UseMonotonicClock(std::function<double()> clock);
