// The writes of the best record while another copy of the game may use the
// file. Each save or erase tries the file's lock once: with it, it reads,
// compares and writes at once; without it, it becomes the one pending
// write, which a timer of the main loop completes once the lock is free.
// The UI thread never waits for the lock, and no lock is taken inside
// another.
#pragma once

#include "engine/drill_state.h"
#include "engine/services.h"

namespace drill {

// One try of the record file's lock, let go at the end of the scope.
class RecordLockTry {
public:
    explicit RecordLockTry(Services& io) : io_(io), lock_(io.BestRecordFile().TryLock()) {}
    ~RecordLockTry() {
        if (lock_ == RecordLock::Held) io_.BestRecordFile().Unlock();
    }
    RecordLockTry(const RecordLockTry&) = delete;
    RecordLockTry& operator=(const RecordLockTry&) = delete;

    // Reading, comparing and writing may go on now: the lock is held, or the
    // file cannot be written at all, so there is nothing to guard.
    bool Now() const { return lock_ != RecordLock::Busy; }

private:
    Services& io_;
    RecordLock lock_;
};

// The write that waited, completed under a lock this caller holds (or on a
// file that nothing can write). A pending save compares again with a time
// that another copy saved meanwhile.
void FinishPendingWrite(DrillState& s, Services& io);

// bestRec becomes the pending write of this kind, replacing any other, and
// the retry timer is armed.
void KeepPendingWrite(DrillState& s, Services& io, PendingWrite kind);

// Writes the erased bestRec now when the lock can be had, dropping what
// waited; else keeps it as the pending write. (The record update takes the
// lock itself, since it reads the file before it saves.)
void WriteErasedRecord(DrillState& s, Services& io);

// The retry timer: completes the pending write when the lock is free, else
// arms itself again.
void RetryPendingWrite(DrillState& s, Services& io);

}  // namespace drill
