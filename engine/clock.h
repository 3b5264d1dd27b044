// Time handling shared by the game: the split of seconds, the M:SS time
// text, the stopwatch tick and the pause that keeps the window responsive.
#pragma once

#include <cstdint>
#include <string>

#include "engine/drill_state.h"
#include "engine/services.h"

namespace drill {

// Sets splitSec, splitMin and splitHour; divisions truncate toward zero.
void SplitSeconds(DrillState& s, std::int16_t seconds);

// The last four characters of H:MM:SS built from the split fields.
std::u16string TimeText(const DrillState& s);

// Seconds from one clock reading to a later one; the clock starts again at
// midnight, so a negative difference gets one day added.
float ElapsedSeconds(float from, float to);

// Whole seconds to the nearest, ties to even.
std::int32_t RoundSeconds(float seconds);

// The tick of Timer1: the stopwatch caption on Command4.
void Timer1Tick(DrillState& s, Services& io);

// Returns once ms milliseconds have passed on the tick counter, processing
// pending events all the while; ms <= 0 returns at once.
void PauseMs(Services& io, std::int32_t ms);

}  // namespace drill
