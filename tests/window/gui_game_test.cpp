// Whole games played in the real window by a scripted child who reads the
// two numbers and clicks at the buttons' places, with the real clock.
#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <cmath>

#include "engine/texts.h"
#include "tests/window/gui_child.h"
#include "tests/window/gui_harness.h"

namespace drill::gui {
namespace {

// M:SS of a whole number of seconds below ten minutes.
QString TimeOf(int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString QuestionLabel(int number) {
    return Q(texts::kQuestionOpen) + QStringLiteral(" %1").arg(number) + Q(texts::kQuestionClose);
}

QString ScoreLine(int score) {
    return Q(texts::kScorePrefix) + QStringLiteral(" %1").arg(score) + Q(texts::kScoreSuffix);
}

class Game : public WindowTest {
protected:
    // Starts the game with a click on Command1; returns when it is over.
    void Play(Form1& form) { Click(form, Of(Name::Command1)); }
};

// --- a perfect game, with and without the sound folder under the working
// directory: the cues are heard or not, and nothing else differs.

struct Place {
    const char* name;
    bool withSounds;
};
void PrintTo(const Place& c, std::ostream* os) { *os << c.name; }

class PerfectGame : public Game, public ::testing::WithParamInterface<Place> {};

TEST_P(PerfectGame, CongratulatesAndSetsTheBestTimeAndTodaysFirst) {
    TempFolder emptyDir;
    const std::filesystem::path cwd = GetParam().withSounds ? RunFolder() : emptyDir.Path();
    ASSERT_EQ(std::filesystem::exists(cwd / "oto"), GetParam().withSounds);
    WorkingDirectory inCwd(cwd);

    auto form = OpenWindow(folder.Path());
    ScriptedChild child(*form);
    child.onQuestion = [&form](int i) {
        EXPECT_FALSE(form->Control(Of(Name::Command1))->isEnabled()) << i;
        EXPECT_EQ(Caption(*form, Of(Name::Label7)), QString()) << i;
        EXPECT_TRUE(form->Timer1()->isActive()) << i;
    };
    Play(*form);

    ASSERT_EQ(child.Verdicts().size(), 10U);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const Question& q = child.Questions()[i];
        const Verdict& v = child.Verdicts()[i];
        EXPECT_EQ(q.label, QuestionLabel(static_cast<int>(i) + 1));
        EXPECT_NE(q.left, q.right);
        EXPECT_LE(std::max(q.left, q.right), 20);
        EXPECT_TRUE(v.circle);
        EXPECT_FALSE(v.cross);
        EXPECT_EQ(v.faces[q.Bigger()], ColorRight);
        EXPECT_EQ(v.faces[1 - q.Bigger()], ColorReady);
    }
    EXPECT_EQ(Caption(*form, Of(Name::Label7)), Q(texts::kPerfect));
    EXPECT_EQ(Caption(*form, Of(Name::Label12)), QuestionLabel(10));
    EXPECT_TRUE(form->Control(Of(Name::Command1))->isEnabled());
    EXPECT_FALSE(form->Timer1()->isActive());
    // The stopwatch ticked through the game's ten pauses of a second each.
    EXPECT_NE(Caption(*form, Of(Name::Command4)), "0:00");

    // The time as stored: whole seconds to the nearest, ties to even.
    const int seconds = static_cast<int>(std::nearbyint(form->State().gameSeconds));
    EXPECT_EQ(form->State().bestSeconds, seconds);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(ReadBytes(RecordFile()),
              RecordOf(today.toStdString(), static_cast<std::int16_t>(seconds)));

    EXPECT_EQ(Caption(*form, Of(Name::jikan)), TimeOf(seconds));
    EXPECT_EQ(Caption(*form, Of(Name::namae)), today);
    EXPECT_EQ(BackColor(*form, Of(Name::jikan)), ColorReady);
    EXPECT_EQ(Caption(*form, jikan1(0)), TimeOf(seconds));
    EXPECT_EQ(BackColor(*form, jikan1(0)), ColorReady);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(Caption(*form, jikan1(i)), "3:00") << i;
        EXPECT_EQ(BackColor(*form, jikan1(i)), ColorPlain) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(WorkingDirectories, PerfectGame,
                         ::testing::Values(Place{"WithSoundFolder", true},
                                           Place{"WithoutSoundFolder", false}),
                         CaseName());

// --- the first answer missed: a wrong click, or none at all (the time
// limit then passes: ten real seconds).

struct MissCase {
    const char* name;
    Answer first;
    bool clickedTurnsWrong;
};
void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name; }

class MissedFirstAnswer : public Game, public ::testing::WithParamInterface<MissCase> {};

TEST_P(MissedFirstAnswer, ShowsTheCrossAndScoresNinety) {
    const std::vector<std::uint8_t> before = RecordOf("2024/05/01", 95);
    WriteBytes(RecordFile(), before);
    auto form = OpenWindow(folder.Path());
    ScriptedChild child(*form);
    child.answerFor = [first = GetParam().first](int i) { return i == 0 ? first : Answer::Bigger; };
    Play(*form);

    ASSERT_EQ(child.Verdicts().size(), 10U);
    const Question& q = child.Questions()[0];
    const Verdict& v = child.Verdicts()[0];
    EXPECT_TRUE(v.cross);
    EXPECT_FALSE(v.circle);
    const int smaller = 1 - q.Bigger();
    EXPECT_EQ(v.faces[smaller], GetParam().clickedTurnsWrong ? ColorWrong : ColorReady);
    EXPECT_EQ(v.faces[q.Bigger()], ColorReady);  // the right one is not shown

    EXPECT_EQ(Caption(*form, Of(Name::Label7)), ScoreLine(90));
    EXPECT_EQ(BackColor(*form, Of(Name::jikan)), ColorPlain);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(BackColor(*form, jikan1(i)), ColorPlain) << i;
    EXPECT_EQ(Caption(*form, Of(Name::jikan)), "1:35");
    EXPECT_EQ(ReadBytes(RecordFile()), before);
}

INSTANTIATE_TEST_SUITE_P(Misses, MissedFirstAnswer,
                         ::testing::Values(MissCase{"WrongButton", Answer::Smaller, true},
                                           MissCase{"TimeRunsOut", Answer::None, false}),
                         CaseName());

// --- a range clicked while the first question waits: the samples show, the
// drawn question is still judged, the next questions come from the range.

struct RangeCase {
    const char* name;
    int range;
    std::u16string_view left, right;
    int lowest, highest;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class RangeMidQuestion : public Game, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeMidQuestion, ShowsTheSamplesJudgesTheDrawnNumbersAndSwitchesFromTheNext) {
    const RangeCase& c = GetParam();
    auto form = OpenWindow(folder.Path());
    ScriptedChild child(*form);
    child.onQuestion = [&](int i) {
        if (i != 0) return;
        Click(*form, Option1(c.range));
        EXPECT_EQ(Caption(*form, Command3(0)), Q(c.left));
        EXPECT_EQ(Caption(*form, Command3(1)), Q(c.right));
        EXPECT_EQ(BackColor(*form, Command3(0)), ColorReady);
        EXPECT_EQ(BackColor(*form, Command3(1)), ColorReady);
    };
    Play(*form);  // the child clicks the bigger of the numbers that were drawn

    ASSERT_EQ(child.Verdicts().size(), 10U);
    const Question& first = child.Questions()[0];
    EXPECT_LE(std::max(first.left, first.right), 20);  // drawn before the click
    EXPECT_TRUE(child.Verdicts()[0].circle);
    EXPECT_EQ(child.Verdicts()[0].faces[first.Bigger()], ColorRight);
    for (std::size_t i = 1; i < 10; ++i) {
        const Question& q = child.Questions()[i];
        EXPECT_GE(std::min(q.left, q.right), c.lowest) << i;
        EXPECT_LE(std::max(q.left, q.right), c.highest) << i;
    }
    EXPECT_EQ(Caption(*form, Of(Name::Label7)), Q(texts::kPerfect));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeMidQuestion,
    ::testing::Values(RangeCase{"FourDigits", 3, u"７５０５", u"７６９５", 1000, 9999},
                      // the range already selected shows its samples again
                      RangeCase{"SameRangeAgain", 0, u"１２", u"　９", 0, 20}),
    CaseName());

}  // namespace
}  // namespace drill::gui
