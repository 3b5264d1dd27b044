// The 12 bytes of RankRecord as record 1 of the best-record file holds them.
#pragma once

#include "engine/rank_record.h"
#include "engine/record_storage.h"

namespace drill {

// Bytes 0-9: the date text, one byte per character, space-filled;
// bytes 10-11: seconds, int16 little-endian.
RecordBytes EncodeRankRecord(const RankRecord& rec);
RankRecord DecodeRankRecord(const RecordBytes& bytes);

}  // namespace drill
