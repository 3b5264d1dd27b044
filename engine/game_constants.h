// The game's own numbers: how many questions, how long each may take, how
// often the stopwatch ticks and how long the pause after an answer lasts.
// Each is defined once; the texts, the record's numbers, the window's widths
// and the units of time stand in headers of their own, so that changing one
// of these rebuilds only what reads it.
#pragma once

namespace drill {

inline constexpr int kQuestionCount = 10;      // questions per game
inline constexpr int kAnswerLimitSeconds = 10; // time for one answer
inline constexpr int kStopwatchMs = 200;       // Timer1 interval during a game
inline constexpr int kPauseAfterAnswerMs = 1000;

}  // namespace drill
