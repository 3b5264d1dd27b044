// The writes of the best record while another copy of the game may use the
// file. Each save or erase tries the file's lock once: with it, it reads,
// compares and writes at once; without it, it becomes the one pending
// write, which a timer of the main loop completes once the lock is free.
// The UI thread never waits for the lock, and no lock is taken inside
// another. A write that found the disk full waits too, for the end of the
// next game or the quit. While a game runs the timer writes nothing, so
// that a slow disk never stretches the game's waits.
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

// How a pending write is tried again.
enum class RetryBy : std::uint8_t {
    Timer,    // the lock was busy: the main loop's timer tries it soon
    GameEnd,  // the disk was full: the end of the next game, and the quit
};

// The write that waited, completed under a lock this caller holds (or on a
// file that nothing can write). A pending save compares again with a time
// that another copy saved meanwhile.
void FinishPendingWrite(DrillState& s, Services& io);

// bestRec becomes the pending write of this kind, replacing any other.
void KeepPendingWrite(DrillState& s, Services& io, PendingWrite kind, RetryBy retry = RetryBy::Timer);

// Saves bestRec now, a new best time under the lock this caller holds; a
// full disk keeps it waiting.
void SaveNewBest(DrillState& s, Services& io);

// Writes the erased bestRec now when the lock can be had, dropping what
// waited; else keeps it as the pending write. (The record update takes the
// lock itself, since it reads the file before it saves.)
void WriteErasedRecord(DrillState& s, Services& io);

// The retry timer: completes the pending write when the lock is free, else
// arms itself again. Outside a game only, and not for a full disk.
void RetryPendingWrite(DrillState& s, Services& io);

// A game starts: the timer holds its writes until it ends.
void HoldRecordWrites(DrillState& s);

// A game has ended: the write that waited is tried now, then by the timer.
void ResumeRecordWrites(DrillState& s, Services& io);

// The program ends: the write that waits gets up to a second for the lock,
// then is given up with a line on the services' log.
void FinishWritesBeforeExit(DrillState& s, Services& io);

}  // namespace drill
