// The whole memory of the game: the window-level variables, zero at creation.
#pragma once

#include <array>
#include <cstdint>

#include "engine/fixed_text.h"
#include "engine/rank_record.h"
#include "engine/record_sync.h"

namespace drill {

// Today's best times: todaySeconds, jikan1(0) to (4). Here rather than with
// the game's other numbers, so that a change of a timing or a text
// rebuilds only what reads it, not everything that holds the state.
inline constexpr int kTodayCount = 5;

struct DrillState {
    RankRecord bestRec;
    std::array<std::int16_t, kTodayCount> todaySeconds{};
    std::int16_t bestSeconds = 0;
    FixedText10 bestDate;
    std::int16_t splitSec = 0;
    std::int16_t splitMin = 0;
    std::int16_t splitHour = 0;
    float leadPart = 0;
    float gameStart = 0;
    float gameSeconds = 0;
    std::int16_t questionCount = 0;
    std::int16_t answerLimit = 0;
    std::int16_t correctCount = 0;
    std::int16_t answered = 0;
    std::int16_t correctButton = 0;
    std::int16_t pickedButton = 0;
    // Not a window-level variable: the record file as this copy knows it.
    RecordSync recordSync;
};

}  // namespace drill
