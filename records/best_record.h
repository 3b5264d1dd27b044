// The best-record file "48216.rnk": loading at start-up, saving record 1,
// reading it again before a save, and the erase command on Command2.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/drill_state.h"
#include "engine/services.h"

namespace drill {

// The file's path: the program's folder, the platform's separator, the name.
std::filesystem::path RecordFilePath(Services& io);

// Opens the file (kept open), reads record 1, shows the best time and date.
void LoadBestRecord(DrillState& s, Services& io);

// Writes bestRec as record 1; a failed write changes nothing in memory.
// The caller keeps a write that found the disk full (NoSpace) waiting.
RecordWrite SaveBestRecord(DrillState& s, Services& io);

// Re-reads record 1. Only where it differs from what this copy last knew of
// the file (another copy of the game saved or erased since) does the file's
// record replace memory and the labels; true then. A best time or an erase
// that this copy could not write stands against an unchanged file.
bool RefreshBestRecord(DrillState& s, Services& io);

// A new best time in memory (bestSeconds, bestRec) and on jikan and namae.
void ShowNewBest(DrillState& s, Services& io, std::int16_t seconds, std::u16string_view date);

// The click of Command2: asks, and on OK resets the best record to 3:00.
void EraseCommand(DrillState& s, Services& io);

}  // namespace drill
