#include "engine/question_generator.h"

#include <cmath>

#include "engine/controls.h"

namespace drill {

namespace {

constexpr char16_t kFullWidthZero = u'\uFF10';
constexpr char16_t kIdeographicSpace = u'\u3000';

// A whole number from k to k + n - 1, each equally likely: floor(r * n + k).
// floor(r * n) stays below n for every r below 1, while r * n + k rounded
// in double can reach n + k (r just below 1, n = 8000, k = 1000 gives
// 9000.0), so k is added after the floor.
int Draw(Services& io, int n, int k) {
    return static_cast<int>(std::floor(io.Random() * n)) + k;
}

// The second number by the same rule as the first, made again while equal.
template <typename Rule>
int Different(int a, Rule rule) {
    int b = rule();
    while (b == a) b = rule();
    return b;
}

template <typename Rule>
NumberPair FreePair(Rule rule) {
    const int a = rule();
    return {a, Different(a, rule)};
}

// Both numbers share leadPart, drawn first and kept for the redraws of b.
NumberPair SameLead(DrillState& s, Services& io, int leadN, int leadK, int scale, int restN, int restK = 0) {
    s.leadPart = static_cast<float>(Draw(io, leadN, leadK));
    const int lead = static_cast<int>(s.leadPart);
    return FreePair([&] { return scale * lead + Draw(io, restN, restK); });
}

NumberPair UpTo100(DrillState& s, Services& io) {
    switch (Draw(io, 10, 0)) {
        case 0:
            return FreePair([&] { return Draw(io, 91, 10); });
        case 1: case 2: {
            const int a = Draw(io, 81, 10);
            return {a, a + 10};
        }
        case 3: case 4: {
            const int a = Draw(io, 81, 20);
            return {a, a - 10};
        }
        case 5: case 6: case 7:
            return SameLead(s, io, 9, 1, 10, 9, 1);  // units digit 1 to 9, never 0
        case 8: {
            const int a = 10 * Draw(io, 9, 2);
            return {a, a - 1};
        }
        default: {
            const int b = 10 * Draw(io, 9, 2);
            return {b - 1, b};
        }
    }
}

NumberPair ThreeDigit(DrillState& s, Services& io) {
    switch (Draw(io, 10, 0)) {
        case 0: case 1:
            return FreePair([&] { return Draw(io, 900, 100); });
        case 2: {
            const int a = Draw(io, 800, 100);
            return {a, a + 100};
        }
        case 3: {
            const int b = Draw(io, 800, 100);
            return {b + 100, b};
        }
        case 4: case 5: case 6:
            return SameLead(s, io, 9, 1, 100, 100);
        default:
            return SameLead(s, io, 90, 10, 10, 10);
    }
}

NumberPair FourDigit(DrillState& s, Services& io) {
    switch (Draw(io, 10, 0)) {
        case 0: case 1:
            return FreePair([&] { return Draw(io, 9000, 1000); });
        case 2: {
            const int a = Draw(io, 8000, 1000);
            return {a, a + 1000};
        }
        case 3: {
            const int b = Draw(io, 8000, 1000);
            return {b + 1000, b};
        }
        case 4: case 5:
            return SameLead(s, io, 9, 1, 1000, 1000);
        case 6: case 7:
            return SameLead(s, io, 90, 10, 100, 100);
        default:
            return SameLead(s, io, 900, 100, 10, 10);
    }
}

}  // namespace

NumberPair DrawNumbers(NumberRange range, DrillState& s, Services& io) {
    switch (range) {
        case NumberRange::RangeUpTo20: return FreePair([&] { return Draw(io, 21, 0); });
        case NumberRange::RangeUpTo100: return UpTo100(s, io);
        case NumberRange::RangeThreeDigit: return ThreeDigit(s, io);
        case NumberRange::RangeFourDigit: return FourDigit(s, io);
        case NumberRange::RangeUpTo5: return FreePair([&] { return Draw(io, 5, 1); });
        case NumberRange::RangeUpTo10: return FreePair([&] { return Draw(io, 10, 1); });
    }
    return {};
}

std::u16string NumberCaption(int n) {
    std::u16string text;
    if (n < 10) text += kIdeographicSpace;
    for (char digit : std::to_string(n)) {
        text += static_cast<char16_t>(kFullWidthZero + (digit - '0'));
    }
    return text;
}

NumberPair DrawQuestion(DrillState& s, Services& io) {
    // Exactly one option button is selected; the design selects Option1(0).
    auto range = NumberRange::RangeUpTo20;
    for (int k = 0; k < kRangeCount; ++k) {
        if (io.IsSelected(RangeOption(k))) {
            range = static_cast<NumberRange>(k);
            break;
        }
    }
    const NumberPair p = DrawNumbers(range, s, io);
    io.SetCaption(kLeftAnswer, NumberCaption(p.a));
    io.SetCaption(kRightAnswer, NumberCaption(p.b));
    s.correctButton = p.a < p.b ? 1 : 0;
    return p;
}

}  // namespace drill
