// The texts that the engine shows, each defined once.
#pragma once

#include <string_view>

namespace drill::texts {

inline constexpr std::u16string_view kWindowCaption = u"ぐんぐんのびよう！ すうじのもり";
inline constexpr std::u16string_view kStartPrompt = u"「スタート」ボタンをおしましょう！";
inline constexpr std::u16string_view kPerfect = u"１００てん　おめでとう！";
// Score line: prefix, the score's number text (" 70"), suffix.
inline constexpr std::u16string_view kScorePrefix = u"ざんねん ";
inline constexpr std::u16string_view kScoreSuffix = u"てん がんばろう！";
// Question number: open, the number text (" 1"), close.
inline constexpr std::u16string_view kQuestionOpen = u"（";
inline constexpr std::u16string_view kQuestionClose = u" ）";
// What the screen reader hears, beside what the window shows.
// A question: its number, the left number, this, the right number.
inline constexpr std::u16string_view kQuestionJoin = u" と ";
// The verdicts.
inline constexpr std::u16string_view kSaidRight = u"まる";
inline constexpr std::u16string_view kSaidWrong = u"ばつ";
inline constexpr std::u16string_view kSaidTimeOut = u"じかん ぎれ";
// After a perfect game's time, when it is a new best time.
inline constexpr std::u16string_view kSaidNewBest = u"しんきろく";
// A time read as words: the minutes' counter word after a number whose last
// digit is 2, 5, 7 or 9 ("2ふん"), after any other ("1ぷん", "10ぷん"),
// and the seconds' ("35びょう").
inline constexpr std::u16string_view kSaidMinutesFu = u"ふん";
inline constexpr std::u16string_view kSaidMinutesPu = u"ぷん";
inline constexpr std::u16string_view kSaidSeconds = u"びょう";
// Erase command's question box.
inline constexpr std::u16string_view kEraseQuestion = u"さいこう　きろくを　けしますか？";
inline constexpr std::u16string_view kEraseTitle = u"こたえて";
// Its buttons, left to right; no mnemonic marks, which a child cannot use.
inline constexpr std::u16string_view kBoxOk = u"OK";
inline constexpr std::u16string_view kBoxCancel = u"キャンセル";
// Date text of the erased best record (nine characters).
inline constexpr std::u16string_view kErasedDate = u" - - - - ";

}  // namespace drill::texts
