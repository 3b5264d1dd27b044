/*
 * Builds the lines that the game announces by joining ready captions with numbers and words.
 * PerfectSaid takes its time from TimeSaid, which relies on AppendNumber and MinutesWord, while
 * QuestionSaid only joins what it is given. Nothing is kept between calls.
 */
#include "game/spoken_texts.h"

#include <algorithm>

#include "engine/time_units.h"
#include "engine/texts.h"

namespace drill {

namespace {

constexpr int kDecimal = 10;

// Widening char by char is enough because to_string gives only ASCII here. Unlike NumberText, this
// puts no space in front.
void AppendNumber(std::u16string& text, std::int32_t n) {
    const std::string digits = std::to_string(n);
    text.append(digits.begin(), digits.end());
}

// Japanese reads the minutes' counter as "ふん" or "ぷん" by the sound of
// the number before it, which its last digit decides.
std::u16string_view MinutesWord(std::int32_t minutes) {
    // 12 leaves 2 and takes the first word; 10 leaves 0 and takes the second.
    switch (minutes % kDecimal) {
        case 2: case 5: case 7: case 9: return texts::kSaidMinutesFu;
        default: return texts::kSaidMinutesPu;
    }
}

}  // namespace

std::u16string QuestionSaid(std::u16string_view number, std::u16string_view left,
                            std::u16string_view right) {
    std::u16string text(number);
    text += u' ';
    text += left;
    text += texts::kQuestionJoin;
    text += right;
    return text;
}

std::u16string TimeSaid(std::int32_t seconds) {
    seconds = std::max<std::int32_t>(seconds, 0);
    const std::int32_t minutes = seconds / kSecondsPerMinute;
    const std::int32_t rest = seconds % kSecondsPerMinute;
    std::u16string text;
    if (minutes > 0) {
        AppendNumber(text, minutes);
        text += MinutesWord(minutes);
        // 120 seconds end here as two minutes with no rest. A time of 0 never enters this block,
        // so it still gets its seconds and the text is never empty.
        if (rest == 0) return text;
        text += u' ';
    }
    AppendNumber(text, rest);
    text += texts::kSaidSeconds;
    return text;
}

std::u16string PerfectSaid(std::u16string_view congratulation, std::int32_t seconds, bool newBest) {
    std::u16string text(congratulation);
    text += u' ';
    text += TimeSaid(seconds);
    if (newBest) {
        text += u' ';
        text += texts::kSaidNewBest;
    }
    return text;
}

}  // namespace drill
