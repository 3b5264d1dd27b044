#include "records/record_update.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/clock.h"
#include "engine/colors.h"
#include "records/best_record.h"
#include "records/record_writes.h"

namespace drill {

namespace {

// gameSeconds is a real duration, so it fits; the clamp only keeps a
// value from elsewhere from wrapping around.
std::int16_t WholeSeconds(float seconds) {
    const std::int32_t r = RoundSeconds(seconds);
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(r, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

void ShowToday(DrillState& s, Services& io, int i) {
    SplitSeconds(s, s.todaySeconds[static_cast<std::size_t>(i)]);
    io.SetCaption(TodayTime(i), TimeText(s));
}

bool UpdateBestTime(DrillState& s, Services& io) {
    // Read, compare and write under the lock, so that a better time that
    // another copy of the game saved meanwhile is never overwritten; what
    // waited for the lock goes first, so that the read never hides it.
    const RecordLockTry lock(io);
    if (lock.Now()) {
        FinishPendingWrite(s, io);
        RefreshBestRecord(s, io);
    }
    // Compared as float32: 45.3 does not beat a best time of 45.
    if (!(s.gameSeconds < static_cast<float>(s.bestSeconds))) {
        io.SetBackColor(kBestTime, ColorPlain);
        return false;
    }
    ShowNewBest(s, io, WholeSeconds(s.gameSeconds), io.TodayText());
    io.SetBackColor(kBestTime, ColorReady);
    // Without the lock the screen shows the new best at once, and the file
    // takes it once the lock is free.
    if (lock.Now()) {
        SaveNewBest(s, io);
    } else {
        KeepPendingWrite(s, io, PendingWrite::Save);
    }
    return true;
}

void UpdateTodaysFive(DrillState& s, Services& io) {
    int slot = 0;
    while (slot < kTodayCount &&
           !(s.gameSeconds < static_cast<float>(s.todaySeconds[static_cast<std::size_t>(slot)]))) {
        ++slot;
    }
    if (slot == kTodayCount) return;  // no entry beaten: captions and highlight stay

    for (int i = kTodayCount - 1; i > slot; --i) {
        s.todaySeconds[static_cast<std::size_t>(i)] = s.todaySeconds[static_cast<std::size_t>(i - 1)];
        ShowToday(s, io, i);
    }
    for (int i = 0; i < kTodayCount; ++i) io.SetBackColor(TodayTime(i), ColorPlain);
    s.todaySeconds[static_cast<std::size_t>(slot)] = WholeSeconds(s.gameSeconds);
    ShowToday(s, io, slot);
    io.SetBackColor(TodayTime(slot), ColorReady);
}

}  // namespace

bool UpdateRecords(DrillState& s, Services& io) {
    const bool newBest = UpdateBestTime(s, io);
    UpdateTodaysFive(s, io);
    return newBest;
}

}  // namespace drill
