// Fixed numbers of the game, each defined once.
#pragma once

namespace drill {

inline constexpr int kQuestionCount = 10;      // questions per game
inline constexpr int kAnswerLimitSeconds = 10; // time for one answer
inline constexpr int kStopwatchMs = 200;       // Timer1 interval during a game
inline constexpr int kPauseAfterAnswerMs = 1000;

inline constexpr int kNarrowWidthTwips = 10315;  // record panel hidden
inline constexpr int kWideWidthTwips = 14115;    // record panel shown
inline constexpr int kTwipsPerPixel = 15;

inline constexpr int kTodayStartSeconds = 180;   // each of today's five at start-up
inline constexpr int kErasedSeconds = 180;       // best time after an erase
inline constexpr int kNoRecordSeconds = 3600;    // best time when the file holds none
inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kMinutesPerHour = 60;
inline constexpr int kSecondsPerHour = kSecondsPerMinute * kMinutesPerHour;
inline constexpr float kSecondsPerDay = 86400.0F;

inline constexpr const char* kRecordFileName = "48216.rnk";
inline constexpr int kBestRecordNumber = 1;      // the only record ever read or written
// How often a save that found the record file's lock busy tries again.
inline constexpr int kRecordRetryMs = 100;
// At quit, a write that waits for the file's lock gets this long, tried this often.
inline constexpr int kQuitLockWaitMs = 1000;
inline constexpr int kQuitLockPollMs = 20;

}  // namespace drill
