#include "engine/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/controls.h"
#include "engine/time_units.h"

namespace drill {

namespace {

constexpr std::int32_t kWholeSecondsPerDay = static_cast<std::int32_t>(kSecondsPerDay);
// The time text keeps the minutes' units digit, a colon and two seconds digits.
constexpr std::size_t kTimeTextLength = 4;

// Milliseconds from one reading of the tick counter to a later one; the
// unsigned difference wraps with the counter, so a wrap never matters.
std::int32_t TicksSince(std::uint32_t from, std::uint32_t to) {
    return static_cast<std::int32_t>(to - from);
}

// C++ division truncates toward zero and the remainder takes the
// dividend's sign, as the split wants.
void Split(DrillState& s, std::int32_t seconds) {
    const std::int32_t q = seconds / kSecondsPerMinute;
    s.splitSec = static_cast<std::int16_t>(seconds % kSecondsPerMinute);
    s.splitMin = static_cast<std::int16_t>(q % kMinutesPerHour);
    s.splitHour = static_cast<std::int16_t>(q / kMinutesPerHour);
}

}  // namespace

void SplitSeconds(DrillState& s, std::int16_t seconds) { Split(s, seconds); }

std::u16string TimeText(const DrillState& s) {
    // Parts out of range (a damaged record, a negative time) still name a
    // time of day: take the total modulo one day, negatives wrapping into
    // the day before.
    const std::int32_t total = s.splitHour * kSecondsPerHour + s.splitMin * kSecondsPerMinute + s.splitSec;
    const std::int32_t ofDay = ((total % kWholeSecondsPerDay) + kWholeSecondsPerDay) % kWholeSecondsPerDay;
    const std::int32_t hour = ofDay / kSecondsPerHour;
    const std::int32_t minute = ofDay / kSecondsPerMinute % kMinutesPerHour;
    const std::int32_t second = ofDay % kSecondsPerMinute;

    char full[16];
    const int n = std::snprintf(full, sizeof full, "%d:%02d:%02d", hour, minute, second);
    const std::string_view text(full, static_cast<std::size_t>(n));
    const std::string_view tail = text.substr(text.size() - kTimeTextLength);
    return {tail.begin(), tail.end()};
}

float ElapsedSeconds(float from, float to) {
    float d = to - from;
    if (d < 0.0F) d += kSecondsPerDay;  // the clock started again at midnight
    return d;
}

std::int32_t RoundSeconds(float seconds) {
    // The default rounding mode rounds halves to even.
    return static_cast<std::int32_t>(std::lrint(seconds));
}

void Timer1Tick(DrillState& s, Services& io) {
    const float d = ElapsedSeconds(s.gameStart, io.ClockSeconds());
    const std::int32_t r = RoundSeconds(d);
    // r may not fit the 16-bit argument of SplitSeconds; a game's length
    // fits the 16-bit fields all the same.
    Split(s, r);
    io.SetCaption(kStopwatch, TimeText(s));
}

void PauseMs(Services& io, std::int32_t ms) {
    const std::uint32_t t0 = io.TickCount();
    std::uint32_t now = t0;
    // Each test uses the reading taken before that turn's pass, so the
    // events of the last turn have run when the pause returns. The pass
    // blocks until an event comes or the pause is due, burning no CPU.
    while (TicksSince(t0, now) < ms) {
        now = io.TickCount();
        const std::int64_t left = std::int64_t{ms} - TicksSince(t0, now);
        io.ProcessPendingEvents(static_cast<int>(std::clamp<std::int64_t>(left, 0, ms)));
    }
}

}  // namespace drill
