// What this copy of the game knows of the record file, which another copy
// may change: the record as last seen there, and the one write that waits
// for the file's lock. The records keep it; it lives in DrillState with the
// rest of the game's memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/rank_record.h"
#include "engine/record_storage.h"

namespace drill {

enum class PendingWrite : std::uint8_t { None, Save, Erase };

struct RecordSync {
    // Record 1 as this copy last read it, or read it back after its own last
    // write; nothing while the file held no record. Only a file that differs
    // from it was changed by someone else.
    std::optional<RecordBytes> known;

    // The latest save or erase that found the lock busy.
    PendingWrite pending = PendingWrite::None;
    float gameSeconds = 0;  // the perfect game of a pending save
    RankRecord record;      // what the pending write stores
    // The pending write failed for want of space: the retry timer leaves it
    // (the disk stays full a while), the end of a game and the quit try it.
    bool waitsForSpace = false;

    // A game runs: the retry timer writes nothing meanwhile, so that a slow
    // disk never stretches the game's waits; the game's end resumes it.
    bool gameRunning = false;

    // The record file in use, for what the program reports of it.
    std::filesystem::path file;
};

}  // namespace drill
