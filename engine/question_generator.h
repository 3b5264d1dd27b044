// DrawQuestion: two different numbers by the rule of the selected range,
// their captions in full-width digits, and the index of the bigger one.
#pragma once

#include <string>

#include "engine/drill_state.h"
#include "engine/services.h"

namespace drill {

// One range per option button of Option1; the button's index is the range.
enum class NumberRange : int {
    RangeUpTo20 = 0,
    RangeUpTo100 = 1,
    RangeThreeDigit = 2,
    RangeFourDigit = 3,
    RangeUpTo5 = 4,
    RangeUpTo10 = 5,
};
static_assert(static_cast<int>(NumberRange::RangeUpTo10) + 1 == kRangeCount);

// The left number a (Command3(0)) and the right number b (Command3(1)).
struct NumberPair {
    int a = 0;
    int b = 0;
};

// The draws of one question by the range's rule, from io.Random() in their
// fixed order; may write s.leadPart.
NumberPair DrawNumbers(NumberRange range, DrillState& s, Services& io);

// Full-width digits, with an ideographic space in front of a number below 10.
std::u16string NumberCaption(int n);

// Reads the selected range, draws, sets both captions and correctButton.
NumberPair DrawQuestion(DrillState& s, Services& io);

}  // namespace drill
