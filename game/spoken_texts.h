// What the game says through the screen reader, beside what it shows: the
// texts are built from the same captions, so that ear and eye get one game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace drill {

// A question: its number's caption, a space, the left caption, " と ",
// the right caption: "（ 3 ） １２ と 　９".
std::u16string QuestionSaid(std::u16string_view number, std::u16string_view left,
                            std::u16string_view right);

// A time in whole seconds as words, which a screen reader reads as a time
// where it would read "1:35" as two numbers: "1ぷん 35びょう", "35びょう",
// "2ふん". A negative time reads as 0びょう.
std::u16string TimeSaid(std::int32_t seconds);

// A perfect game's result: the congratulation, its time as words and,
// where the time is a new best, the word for it.
std::u16string PerfectSaid(std::u16string_view congratulation, std::int32_t seconds, bool newBest);

}  // namespace drill
