// The best-record file "48216.rnk" beside the executable: loading at
// start-up, saving record 1, and the erase command on Command2.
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

// The click of Command2: asks, and on OK resets the best record to 3:00.
void EraseCommand(DrillState& s, Services& io);

}  // namespace drill
