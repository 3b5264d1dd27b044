// The numbers of the records: the record file, its times that mean
// something of their own, and how long a write waits for the file's lock.
#pragma once

namespace drill {

inline constexpr int kTodayStartSeconds = 180;   // each of today's five at start-up
inline constexpr int kErasedSeconds = 180;       // best time after an erase
inline constexpr int kNoRecordSeconds = 3600;    // best time when the file holds none

inline constexpr const char* kRecordFileName = "48216.rnk";
inline constexpr int kBestRecordNumber = 1;      // the only record ever read or written
// How often a save that found the record file's lock busy tries again.
inline constexpr int kRecordRetryMs = 100;
// At quit, a write that waits for the file's lock gets this long, tried this often.
inline constexpr int kQuitLockWaitMs = 1000;
inline constexpr int kQuitLockPollMs = 20;

}  // namespace drill
