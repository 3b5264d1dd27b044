// RankRecord: the best record as the game holds it in memory (its 12 bytes
// on disk are the records' business: records/record_bytes.h). It lives
// here because DrillState holds it.
#pragma once

#include <cstdint>

#include "engine/fixed_text.h"

namespace drill {

struct RankRecord {
    FixedText10 dateText;
    std::int16_t seconds = 0;

    friend bool operator==(const RankRecord&, const RankRecord&) = default;
};

}  // namespace drill
