// The controls of the one window, addressed by name and, for a control
// array, by index from 0. The engine, the window and the test double all
// speak of controls in these terms.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace drill {

enum class Name : std::uint8_t {
    Label4,    // yellow title banner
    Label1,    // series title
    Label13,   // program title (array with the one member 0)
    Command6,  // hint
    Command5,  // quit
    Command4,  // stopwatch display
    Check1,    // record-panel switch
    Frame3,    // range choice frame
    Option1,   // the six ranges, index = NumberRange
    Label12,   // question number
    Command3,  // answer buttons, 0 left, 1 right
    Shape1,    // right-answer circle
    Line5,     // first stroke of the wrong-answer cross
    Line6,     // second stroke of the cross
    Frame1,    // "questions" frame
    Label6,    // "10 questions"
    Command1,  // start
    Label7,    // result line
    Line4,     // left border of the record panel
    Label2,    // "best record"
    namae,     // date of the best time
    jikan,     // best time
    Command2,  // erase the best record
    Line1,     // record panel separator
    Label3,    // "today's records"
    jyun1,     // rank numbers 1 to 5
    jikan1,    // today's five best times
};

// Each name as the code spells it, in the order above: for logs and messages.
inline constexpr std::array<std::string_view, 27> kNameTexts{
    "Label4",  "Label1",  "Label13", "Command6", "Command5", "Command4", "Check1",
    "Frame3",  "Option1", "Label12", "Command3", "Shape1",   "Line5",    "Line6",
    "Frame1",  "Label6",  "Command1", "Label7",  "Line4",    "Label2",   "namae",
    "jikan",   "Command2", "Line1",   "Label3",  "jyun1",    "jikan1",
};
static_assert(kNameTexts.size() == static_cast<std::size_t>(Name::jikan1) + 1);

struct ControlId {
    Name name;
    int index = 0;

    friend constexpr bool operator==(ControlId, ControlId) = default;
};

// The number ranges, one option button of Option1 each: the one count that
// the generator, the design table, the samples and the Tab order follow.
inline constexpr int kRangeCount = 6;

// Short forms that read like the control names: Command3(0), jikan1(4).
constexpr ControlId Command3(int i) { return {Name::Command3, i}; }
constexpr ControlId Option1(int i) { return {Name::Option1, i}; }
constexpr ControlId jikan1(int i) { return {Name::jikan1, i}; }
constexpr ControlId jyun1(int i) { return {Name::jyun1, i}; }
constexpr ControlId Of(Name n) { return {n, 0}; }

// The controls by what they show, for the code that changes them; the
// design names above stay each control's own.
inline constexpr ControlId kStartButton = Of(Name::Command1);
inline constexpr ControlId kHintButton = Of(Name::Command6);
inline constexpr ControlId kQuitButton = Of(Name::Command5);
inline constexpr ControlId kStopwatch = Of(Name::Command4);
inline constexpr ControlId kRecordPanelSwitch = Of(Name::Check1);
constexpr ControlId RangeOption(int range) { return Option1(range); }
inline constexpr ControlId kQuestionNumber = Of(Name::Label12);
constexpr ControlId AnswerButton(int i) { return Command3(i); }
inline constexpr ControlId kLeftAnswer = AnswerButton(0);
inline constexpr ControlId kRightAnswer = AnswerButton(1);
inline constexpr ControlId kRightMark = Of(Name::Shape1);                             // the red circle
inline constexpr std::array kWrongMark{Of(Name::Line5), Of(Name::Line6)};  // the red cross
inline constexpr ControlId kResultLine = Of(Name::Label7);
inline constexpr ControlId kBestTime = Of(Name::jikan);
inline constexpr ControlId kBestDate = Of(Name::namae);
inline constexpr ControlId kEraseButton = Of(Name::Command2);
constexpr ControlId TodayTime(int i) { return jikan1(i); }

}  // namespace drill
