// One game of ten timed questions, run inside the click of Command1.
#pragma once

#include <cstdint>
#include <string>

#include "engine/drill_state.h"
#include "engine/services.h"

namespace drill {

// Decimal digits in ASCII, a space in front of a number that is not
// negative: 1 -> " 1", 70 -> " 70", -3 -> "-3".
std::u16string NumberText(int n);

// The click of Command1: the whole game, returning when it is over.
void RunGame(DrillState& s, Services& io);

// The click of Command3(index): records the answer, nothing else.
void AnswerClick(DrillState& s, std::int16_t index);

}  // namespace drill
