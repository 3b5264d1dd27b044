// What this copy of the game knows of the record file, which another copy
// may change: the record as last seen there, and the one write that waits
// for the file's lock. The records keep it; it lives in DrillState with the
// rest of the game's memory.
#pragma once

#include <cstdint>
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
};

}  // namespace drill
