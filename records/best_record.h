// The best-record file "48216.rnk": loading at start-up, saving record 1,
// reading it again before a save, and the erase command on Command2.
#pragma once

#include <filesystem>

#include "engine/drill_state.h"
#include "engine/services.h"

namespace drill {

// The file's path: the program's folder, the platform's separator, the name.
std::filesystem::path RecordFilePath(Services& io);

// Opens the file (kept open), reads record 1, shows the best time and date.
void LoadBestRecord(DrillState& s, Services& io);

// Writes bestRec as record 1; a failed write changes nothing in memory.
void SaveBestRecord(DrillState& s, Services& io);

// Re-reads record 1 and, where it differs from bestRec (another copy of the
// game saved or erased since), takes and shows the file's record.
void RefreshBestRecord(DrillState& s, Services& io);

// Holds the record file's lock for one scope; after about a second of
// waiting the scope goes on without it.
class RecordFileLock {
public:
    explicit RecordFileLock(Services& io) : io_(io), locked_(io.LockRecordFile()) {}
    ~RecordFileLock() {
        if (locked_) io_.UnlockRecordFile();
    }
    RecordFileLock(const RecordFileLock&) = delete;
    RecordFileLock& operator=(const RecordFileLock&) = delete;

private:
    Services& io_;
    bool locked_;
};

// The click of Command2: asks, and on OK resets the best record to 3:00.
void EraseCommand(DrillState& s, Services& io);

}  // namespace drill
