// RankRecord: record 1 of the best-record file, in memory and as its 12 bytes.
#pragma once

#include <cstdint>

#include "engine/fixed_text.h"
#include "engine/services.h"

namespace drill {

struct RankRecord {
    FixedText10 dateText;
    std::int16_t seconds = 0;

    friend bool operator==(const RankRecord&, const RankRecord&) = default;
};

// Bytes 0-9: the date text, one byte per character, space-filled;
// bytes 10-11: seconds, int16 little-endian.
RecordBytes EncodeRankRecord(const RankRecord& rec);
RankRecord DecodeRankRecord(const RecordBytes& bytes);

}  // namespace drill
