#include "records/record_writes.h"

#include "engine/colors.h"
#include "engine/game_constants.h"
#include "records/best_record.h"

namespace drill {

void FinishPendingWrite(DrillState& s, Services& io) {
    const RecordSync waiting = s.recordSync;
    s.recordSync.pending = PendingWrite::None;
    if (waiting.pending == PendingWrite::None) return;
    if (waiting.pending == PendingWrite::Save && RefreshBestRecord(s, io)) {
        // Another copy saved since: its time and this game's are compared
        // as after the game itself (strictly less, as float32).
        if (!(waiting.gameSeconds < static_cast<float>(s.bestSeconds))) {
            io.SetBackColor(Of(Name::jikan), ColorPlain);
            return;
        }
        ShowNewBest(s, io, waiting.record.seconds, waiting.record.dateText.Text());
    }
    SaveBestRecord(s, io);
}

void KeepPendingWrite(DrillState& s, Services& io, PendingWrite kind) {
    s.recordSync.pending = kind;
    s.recordSync.gameSeconds = s.gameSeconds;
    s.recordSync.record = s.bestRec;
    io.ArmRecordRetry(kRecordRetryMs);
}

void WriteErasedRecord(DrillState& s, Services& io) {
    const RecordLockTry lock(io);
    if (!lock.Now()) {
        KeepPendingWrite(s, io, PendingWrite::Erase);
        return;
    }
    s.recordSync.pending = PendingWrite::None;
    SaveBestRecord(s, io);
}

void RetryPendingWrite(DrillState& s, Services& io) {
    if (s.recordSync.pending == PendingWrite::None) return;
    const RecordLockTry lock(io);
    if (!lock.Now()) {
        io.ArmRecordRetry(kRecordRetryMs);
        return;
    }
    FinishPendingWrite(s, io);
}

}  // namespace drill
