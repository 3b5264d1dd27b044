/*
 * Carries a save or erase of the best time to the file, and holds it in s.recordSync when the lock
 * is busy or the disk is full. A busy lock is tried again by timer, a full disk at the end of a
 * game; both paths meet in FinishPendingWrite, which expects its caller to hold the lock. While a
 * game runs, the timer's retries do nothing. Before exit the lock is polled for a limited time,
 * and what still waits is logged.
 */
#include "records/record_writes.h"

#include <string>

#include "engine/colors.h"
#include "engine/record_constants.h"
#include "engine/time_units.h"
#include "records/best_record.h"

namespace drill {

namespace {

// Tries the lock once: with it, the pending write is completed; without
// it, the timer tries again.
void TryPendingWrite(DrillState& s, Services& io) {
    if (s.recordSync.pending == PendingWrite::None) return;
    const RecordLockTry lock(io);
    if (!lock.Now()) {
        io.ArmRecordRetry(kRecordRetryMs);
        return;
    }
    FinishPendingWrite(s, io);
}

// Seconds are padded to two digits: 65 gives 1:05.
std::string WhatWaits(const RecordSync& sync) {
    if (sync.pending == PendingWrite::Erase) return "the erase of the best time";
    const int seconds = sync.record.seconds;
    std::string text = "the best time " + std::to_string(seconds / kSecondsPerMinute) + ":";
    const int rest = seconds % kSecondsPerMinute;
    if (rest < 10) text += '0';
    return text + std::to_string(rest);
}

}  // namespace

void FinishPendingWrite(DrillState& s, Services& io) {
    // Copied first, because the pending state is cleared before the write; any result but NoSpace
    // therefore leaves nothing waiting.
    const RecordSync waiting = s.recordSync;
    s.recordSync.pending = PendingWrite::None;
    s.recordSync.waitsForSpace = false;
    if (waiting.pending == PendingWrite::None) return;
    // An erase skips this re-read and comparison, so it also replaces a time that another copy
    // saved meanwhile.
    if (waiting.pending == PendingWrite::Save && RefreshBestRecord(s, io)) {
        // Another copy saved since: its time and this game's are compared
        // as after the game itself (strictly less, as float32).
        if (!(waiting.gameSeconds < static_cast<float>(s.bestSeconds))) {
            // A waiting 44.6 is dropped against a saved 44, but would go on against 45.
            io.SetBackColor(kBestTime, ColorPlain);
            return;
        }
        ShowNewBest(s, io, waiting.record.seconds, waiting.record.dateText.Text());
    }
    if (SaveBestRecord(s, io) == RecordWrite::NoSpace) {
        // KeepPendingWrite would take s.gameSeconds, which may by now belong to a later game, so
        // the waiting game's own time is put back.
        s.recordSync.pending = waiting.pending;
        s.recordSync.gameSeconds = waiting.gameSeconds;
        s.recordSync.record = s.bestRec;
        s.recordSync.waitsForSpace = true;
    }
}

// Takes the time and record as they stand in s, replacing whatever waited before; there is one
// slot, so the latest request wins.
void KeepPendingWrite(DrillState& s, Services& io, PendingWrite kind, RetryBy retry) {
    s.recordSync.pending = kind;
    s.recordSync.gameSeconds = s.gameSeconds;
    s.recordSync.record = s.bestRec;
    s.recordSync.waitsForSpace = retry == RetryBy::GameEnd;
    if (retry == RetryBy::Timer) io.ArmRecordRetry(kRecordRetryMs);
}

void SaveNewBest(DrillState& s, Services& io) {
    if (SaveBestRecord(s, io) == RecordWrite::NoSpace) KeepPendingWrite(s, io, PendingWrite::Save, RetryBy::GameEnd);
}

void WriteErasedRecord(DrillState& s, Services& io) {
    const RecordLockTry lock(io);
    if (!lock.Now()) {
        KeepPendingWrite(s, io, PendingWrite::Erase);
        return;
    }
    // The erase supersedes a waiting save, which must not be written after it.
    s.recordSync.pending = PendingWrite::None;
    s.recordSync.waitsForSpace = false;
    if (SaveBestRecord(s, io) == RecordWrite::NoSpace) {
        KeepPendingWrite(s, io, PendingWrite::Erase, RetryBy::GameEnd);
    }
}

void RetryPendingWrite(DrillState& s, Services& io) {
    // The game's end tries again what the timer leaves now.
    if (s.recordSync.gameRunning || s.recordSync.waitsForSpace) return;
    TryPendingWrite(s, io);
}

void HoldRecordWrites(DrillState& s) { s.recordSync.gameRunning = true; }

// Unlike the timer's retry, this also tries a write that waits for disk space.
void ResumeRecordWrites(DrillState& s, Services& io) {
    s.recordSync.gameRunning = false;
    TryPendingWrite(s, io);
}

void FinishWritesBeforeExit(DrillState& s, Services& io) {
    if (s.recordSync.pending == PendingWrite::None) return;
    // The lock is tried before the limit is checked, so there is at least one attempt.
    for (int waited = 0;; waited += kQuitLockPollMs) {
        {
            const RecordLockTry lock(io);
            if (lock.Now()) {
                FinishPendingWrite(s, io);
                break;
            }
        }
        if (waited >= kQuitLockWaitMs) break;
        io.Sleep(kQuitLockPollMs);
    }
    if (s.recordSync.pending == PendingWrite::None) return;
    const std::string why = s.recordSync.waitsForSpace ? "the disk is full"
                                                       : "another program still holds the file's lock";
    io.ReportToLog(s.recordSync.file.string() + ": " + WhatWaits(s.recordSync) + " is not kept: " + why);
}

}  // namespace drill
