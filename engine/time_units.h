// Units of time, for splitting seconds and for the clock's day.
#pragma once

namespace drill {

inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kMinutesPerHour = 60;
inline constexpr int kSecondsPerHour = kSecondsPerMinute * kMinutesPerHour;
inline constexpr float kSecondsPerDay = 86400.0F;

}  // namespace drill
