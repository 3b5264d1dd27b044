// Whole games through the test double: a fresh program folder per program
// run, so the record file is real, and a scripted child at the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/game_constants.h"
#include "game/game_controller.h"
#include "game/spoken_texts.h"
#include "engine/runtime.h"
#include "game/startup.h"
#include "tests/core/record_folder.h"
#include "tests/support/scripted_player.h"

namespace drill::testing {
namespace {

constexpr double kMorning = 9 * 3600.0;
constexpr double kLimitMs = kAnswerLimitSeconds * 1000.0;
// Near midnight a float32 clock reading resolves about 8 ms, so a timed-out
// wait ends within that much of its ten seconds.
constexpr double kClockResolutionMs = 20.0;

// One start of the program in its own folder, ready for games.
class Program {
public:
    explicit Program(std::optional<Bytes> record = std::nullopt) {
        if (record) folder.Write(*record);
        io.programFolder = folder.Path();
        StartUp(state, io);
    }

    // A click on the start button; the game runs to its end inside it.
    void PlayGame() {
        startMs = io.NowMs();
        clockAtStart = io.ClockSeconds();
        io.Click(Of(Name::Command1));
        endMs = io.NowMs();
        clockAtEnd = io.ClockSeconds();
    }

    const QuestionTrace& Question(int i) const { return io.questions.at(static_cast<std::size_t>(i)); }

    RecordFolder folder;
    DrillState state;
    ScriptedPlayer io{state};
    double startMs = 0, endMs = 0;
    float clockAtStart = 0, clockAtEnd = 0;
};

std::vector<Move> Repeat(Move m, int n = kQuestionCount) {
    return std::vector<Move>(static_cast<std::size_t>(n), m);
}

// Right answers for the first `right` questions, then `rest` for the others.
std::vector<Move> RightThen(int right, Reply rest) {
    std::vector<Move> moves = Repeat({Reply::Right, 2000}, right);
    const std::vector<Move> others = Repeat({rest, 2000}, kQuestionCount - right);
    moves.insert(moves.end(), others.begin(), others.end());
    return moves;
}

std::u16string QuestionLabel(int n) {
    const std::string digits = std::to_string(n);
    return u"（ " + std::u16string(digits.begin(), digits.end()) + u" ）";
}

std::string BackOf(int button) { return "back Command3(" + std::to_string(button) + ")"; }

// The control log split into the steps before the first question, those of
// each question, and those after the last one. The stopwatch's captions,
// which the timer writes between any two steps of a wait or a pause, are
// left out.
struct GameLog {
    std::vector<std::string> start;
    std::vector<std::vector<std::string>> questions;
    std::vector<std::string> end;
};

GameLog SplitLog(const std::vector<std::string>& log) {
    std::vector<std::string> steps;
    std::copy_if(log.begin(), log.end(), std::back_inserter(steps),
                 [](const std::string& e) { return e != "caption Command4"; });
    // A question begins with the two button colours before its label.
    std::vector<std::size_t> begins;
    for (std::size_t i = 2; i < steps.size(); ++i) {
        if (steps[i] == "caption Label12") begins.push_back(i - 2);
    }
    const auto end = static_cast<std::size_t>(std::find(steps.begin(), steps.end(), "interval 0") - steps.begin());
    GameLog g;
    auto part = [&](std::size_t from, std::size_t to) {
        return std::vector<std::string>(steps.begin() + static_cast<std::ptrdiff_t>(from),
                                        steps.begin() + static_cast<std::ptrdiff_t>(to));
    };
    g.start = part(0, begins.empty() ? end : begins.front());
    for (std::size_t k = 0; k < begins.size(); ++k) {
        g.questions.push_back(part(begins[k], k + 1 < begins.size() ? begins[k + 1] : end));
    }
    g.end = part(std::min(end, steps.size()), steps.size());
    return g;
}

double WaitMs(const QuestionTrace& q) { return q.verdictMs - q.startMs; }

// The stopwatch texts 0:00, 0:03, ... below `count` seconds: what a question
// start sees when every question takes three seconds.
std::vector<std::u16string> StopwatchEveryThreeSeconds(int count) {
    std::vector<std::u16string> texts;
    for (int s = 0; s < count; s += 3) {
        const std::string t = "0:" + std::string(s < 10 ? "0" : "") + std::to_string(s);
        texts.emplace_back(t.begin(), t.end());
    }
    return texts;
}

// --- number text and the answer click ------------------------------------------

TEST(NumberText, WritesASpaceOrAMinusBeforeTheDigits) {
    const std::pair<int, std::u16string> cases[] = {
        {0, u" 0"}, {1, u" 1"}, {10, u" 10"}, {70, u" 70"}, {100, u" 100"}, {-3, u"-3"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(NumberText(n), text) << n;
}

TEST(AnswerClick, RecordsTheButtonAndNothingElse) {
    DrillState state;
    AnswerClick(state, 1);
    EXPECT_EQ(state.answered, 1);
    EXPECT_EQ(state.pickedButton, 1);
    EXPECT_EQ(state.correctCount, 0);
    EXPECT_EQ(state.correctButton, 0);
}

// --- a perfect game --------------------------------------------------------------

TEST(PerfectGame, ShowsTheCongratulationAndSetsTheRecords) {
    Program p;
    p.io.moves = Repeat({Reply::Right, 2000});
    p.io.SetCaption(Of(Name::Command4), u"9:59");  // the last game's time stays until the first tick
    std::vector<std::u16string> stopwatch;
    p.io.onQuestion = [&](int) {
        stopwatch.push_back(p.io.Caption(Of(Name::Command4)));
        EXPECT_EQ(p.io.Caption(Of(Name::Label7)), u"");
        EXPECT_FALSE(p.io.View(Of(Name::Command1)).enabled);
        EXPECT_EQ(p.io.timerInterval, kStopwatchMs);
    };
    p.io.ClickAt(4500, Of(Name::Command1));  // disabled: no game starts inside the game
    p.PlayGame();

    ASSERT_EQ(p.io.questions.size(), 10U);
    for (int i = 0; i < 10; ++i) {
        const QuestionTrace& q = p.Question(i);
        EXPECT_EQ(q.label, QuestionLabel(i + 1));
        EXPECT_TRUE(q.right) << i;
        EXPECT_EQ(q.startMs, 3000.0 * i) << i;  // 2 s to answer, 1 s of pause
        EXPECT_EQ(WaitMs(q), 2000.0) << i;
    }
    EXPECT_EQ(p.io.Caption(Of(Name::Label12)), u"（ 10 ）");
    EXPECT_EQ(p.io.Caption(Of(Name::Label7)), u"１００てん　おめでとう！");
    EXPECT_EQ(p.state.correctCount, 10);

    // From the click to the end of the last pause.
    EXPECT_EQ(p.endMs - p.startMs, 30000.0);
    EXPECT_EQ(p.state.gameStart, p.clockAtStart);
    EXPECT_EQ(p.state.gameSeconds, ElapsedSeconds(p.clockAtStart, p.clockAtEnd));
    EXPECT_EQ(p.state.gameSeconds, 30.0F);

    // UpdateRecords ran: a new best time on screen and in the file.
    EXPECT_EQ(p.state.bestSeconds, 30);
    EXPECT_EQ(p.io.Caption(Of(Name::jikan)), u"0:30");
    EXPECT_EQ(p.folder.Read(), RecordOf("2026/12/22", 30));
    EXPECT_EQ(p.state.todaySeconds[0], 30);

    std::vector<Cue> cues{CueStart};
    cues.insert(cues.end(), 10, CueRight);
    cues.push_back(CuePerfect);
    EXPECT_EQ(p.io.cues, cues);
    // What makes the best time survive a crash: it is read again and written
    // under the lock, and on the disk (the write returns only then), before
    // the fanfare starts; the bytes read back are what a later save compares
    // the file with.
    const std::vector<std::string> tail{"lock", "read 1", "write 1", "read 1", "unlock", "cue 3"};
    ASSERT_GE(p.io.recordLog.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), p.io.recordLog.end() - static_cast<std::ptrdiff_t>(tail.size())));

    EXPECT_TRUE(p.io.View(Of(Name::Command1)).enabled);
    std::vector<std::string> intervals;
    std::copy_if(p.io.log.begin(), p.io.log.end(), std::back_inserter(intervals),
                 [](const std::string& e) { return e.starts_with("interval"); });
    EXPECT_EQ(intervals, (std::vector<std::string>{"interval 200", "interval 0"}));

    // Every 200 ms for 30 s; each question starts just after the tick of its instant.
    EXPECT_EQ(p.io.timerTicks, 150);
    std::vector<std::u16string> expected = StopwatchEveryThreeSeconds(30);
    expected.front() = u"9:59";
    EXPECT_EQ(stopwatch, expected);
    EXPECT_EQ(p.io.Caption(Of(Name::Command4)), u"0:30");  // kept after the game
}

TEST(GameSteps, RunInTheirOrder) {
    Program p;
    p.io.moves = RightThen(7, Reply::Wrong);
    p.io.moves[1].reply = Reply::Wrong;
    p.io.moves[2].reply = Reply::None;
    p.io.log.clear();
    p.PlayGame();

    const GameLog g = SplitLog(p.io.log);
    EXPECT_EQ(g.start, (std::vector<std::string>{"caption Label7", "cue CueStart", "disable Command1",
                                                  "interval 200"}));
    ASSERT_EQ(g.questions.size(), 10U);
    for (int i = 0; i < 10; ++i) {
        const QuestionTrace& q = p.Question(i);
        std::vector<std::string> expected = {"back Command3(0)", "back Command3(1)", "caption Label12",
                                             "caption Command3(0)", "caption Command3(1)", "hide Shape1",
                                             "hide Line5", "hide Line6", "focus Command3(0)", "announce polite"};
        switch (p.io.moves[static_cast<std::size_t>(i)].reply) {
            case Reply::Right:
                expected.insert(expected.end(),
                                {"show Shape1", BackOf(q.correctButton), "cue CueRight", "announce urgent"});
                break;
            case Reply::Wrong:
                // The clicked button turns ColorWrong; the bigger one is not shown.
                expected.insert(expected.end(), {"show Line5", "show Line6", BackOf(1 - q.correctButton),
                                                 "cue CueWrong", "announce urgent"});
                break;
            case Reply::None:
                expected.insert(expected.end(), {"show Line5", "show Line6", "cue CueWrong", "announce urgent"});
                break;
        }
        EXPECT_EQ(g.questions[static_cast<std::size_t>(i)], expected) << "question " << i + 1;
    }
    EXPECT_EQ(g.end, (std::vector<std::string>{"interval 0", "enable Command1", "caption Label7",
                                                "announce polite", "back jikan",
                                                "back jikan1(0)", "back jikan1(1)", "back jikan1(2)",
                                                "back jikan1(3)", "back jikan1(4)", "cue CueTryAgain"}));
}

// --- the score of a game that is not perfect ---------------------------------------

struct ScoreCase {
    int right;
    Reply rest;
    std::u16string label7;
};

TEST(ScoreLine, ShowsTheScoreAndClearsTheRecordHighlights) {
    const ScoreCase cases[] = {
        {0, Reply::Wrong, u"ざんねん  0てん がんばろう！"},
        {0, Reply::None, u"ざんねん  0てん がんばろう！"},
        {1, Reply::Wrong, u"ざんねん  10てん がんばろう！"},
        {7, Reply::Wrong, u"ざんねん  70てん がんばろう！"},
        {9, Reply::None, u"ざんねん  90てん がんばろう！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        Program p;
        p.io.moves = RightThen(c.right, c.rest);
        // As an earlier perfect game leaves them.
        p.io.SetBackColor(Of(Name::jikan), ColorReady);
        for (int i = 0; i < 5; ++i) p.io.SetBackColor(jikan1(i), ColorReady);
        p.PlayGame();

        EXPECT_EQ(p.io.Caption(Of(Name::Label7)), c.label7);
        EXPECT_EQ(p.state.correctCount, c.right);
        EXPECT_EQ(p.io.View(Of(Name::jikan)).back, ColorPlain);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(p.io.View(jikan1(i)).back, ColorPlain) << i;
        EXPECT_EQ(p.io.cues.back(), CueTryAgain);
        EXPECT_EQ(std::count(p.io.cues.begin(), p.io.cues.end(), CueRight), c.right);
        EXPECT_EQ(std::count(p.io.cues.begin(), p.io.cues.end(), CueWrong), 10 - c.right);
        EXPECT_EQ(p.state.gameSeconds, 0.0F);
        EXPECT_EQ(p.io.writes, 0);
        EXPECT_TRUE(p.folder.Read().empty());
        EXPECT_TRUE(p.io.View(Of(Name::Command1)).enabled);
    }
}

// The marks and colours of the last question stay after the game.
TEST(Verdict, MarksTheAnswerAndColoursOnlyAClickedButton) {
    for (Reply last : {Reply::Right, Reply::Wrong, Reply::None}) {
        SCOPED_TRACE(static_cast<int>(last));
        Program p;
        p.io.moves = RightThen(9, last);
        p.PlayGame();
        const int correct = p.state.correctButton;
        const ControlView& bigger = p.io.View(Command3(correct));
        const ControlView& smaller = p.io.View(Command3(1 - correct));
        const bool right = last == Reply::Right;
        EXPECT_EQ(p.io.View(Of(Name::Shape1)).visible, right);
        EXPECT_EQ(p.io.View(Of(Name::Line5)).visible, !right);
        EXPECT_EQ(p.io.View(Of(Name::Line6)).visible, !right);
        EXPECT_EQ(bigger.back, right ? ColorRight : ColorReady);
        EXPECT_EQ(smaller.back, last == Reply::Wrong ? ColorWrong : ColorReady);
        EXPECT_EQ(p.state.pickedButton, last == Reply::None ? -1 : p.io.ButtonFor(last));
        EXPECT_EQ(p.io.Caption(Of(Name::Label12)), u"（ 10 ）");
        EXPECT_FALSE(bigger.caption.empty());
    }
}

// --- what the screen reader hears ---------------------------------------------------

// Each question as the screen shows it once its wait has begun, and each
// verdict, then the result: nothing else, the stopwatch least of all. The
// verdict interrupts whatever the screen reader says, so that an answer
// given while the question is still read is heard at once.
TEST(Spoken, EachQuestionEachVerdictAndTheScoreInTheirOrder) {
    Program p;
    p.io.moves = RightThen(10, Reply::Right);
    p.io.moves[1].reply = Reply::Wrong;
    p.io.moves[2].reply = Reply::None;
    std::vector<Announcement> expected;
    p.io.onQuestion = [&](int) {
        // The first pass of the wait: the question is on the buttons.
        p.io.At(p.io.NowMs(), [&] {
            expected.push_back({p.io.Caption(Of(Name::Label12)) + u" " + p.io.Caption(Command3(0)) + u" と " +
                                    p.io.Caption(Command3(1)),
                                Urgency::Polite});
            EXPECT_EQ(p.io.focused, Command3(0));
        });
    };
    p.PlayGame();

    ASSERT_EQ(expected.size(), 10U);
    std::vector<Announcement> withVerdicts;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        withVerdicts.push_back(expected[i]);
        const std::u16string verdict = i == 1 ? u"ばつ" : i == 2 ? u"じかん ぎれ" : u"まる";
        withVerdicts.push_back({verdict, Urgency::Urgent});
    }
    withVerdicts.push_back({u"ざんねん  80てん がんばろう！", Urgency::Polite});
    EXPECT_EQ(p.io.announcements, withVerdicts);
    // "（ 1 ） ７ と １２": the number, a space, the two captions joined.
    EXPECT_TRUE(p.io.announcements[0].text.starts_with(u"（ 1 ） "));
}

// A perfect game says its time in words, and whether it is a new best.
TEST(Spoken, APerfectGameSaysItsTimeAndANewBest) {
    Program p;
    p.io.moves = Repeat({Reply::Right, 2000});          // 30 s: the first best time
    const std::vector<Move> slower = Repeat({Reply::Right, 5000});  // 60 s: no new best
    p.io.moves.insert(p.io.moves.end(), slower.begin(), slower.end());
    p.PlayGame();
    ASSERT_FALSE(p.io.announcements.empty());
    EXPECT_EQ(p.io.announcements.back(),
              (Announcement{u"１００てん　おめでとう！ 30びょう しんきろく", Urgency::Polite}));
    p.PlayGame();
    EXPECT_EQ(p.io.announcements.back(), (Announcement{u"１００てん　おめでとう！ 1ぷん", Urgency::Polite}));
}

TEST(Spoken, TimeSaidReadsMinutesAndSecondsAsWords) {
    const std::pair<int, std::u16string> cases[] = {
        {0, u"0びょう"},      {35, u"35びょう"},          {60, u"1ぷん"},  {95, u"1ぷん 35びょう"},
        {120, u"2ふん"},      {185, u"3ぷん 5びょう"},     {300, u"5ふん"}, {600, u"10ぷん"},
        {4200, u"70ぷん"},    {-4, u"0びょう"},
    };
    for (const auto& [seconds, said] : cases) EXPECT_EQ(TimeSaid(seconds), said) << seconds;
}

// --- the time limit ---------------------------------------------------------------

TEST(Timeout, EndsTheWaitAtTheFirstReadingPastTheLimit) {
    // The last two start a question's wait a few seconds before midnight.
    for (double dayStart : {0.0, kMorning, 86400.0 - 5, 86400.0 - 46}) {
        SCOPED_TRACE(dayStart);
        Program p;
        p.io.dayStartSeconds = dayStart;
        p.PlayGame();

        ASSERT_EQ(p.io.questions.size(), 10U);
        for (int i = 0; i < 10; ++i) {
            const QuestionTrace& q = p.Question(i);
            EXPECT_FALSE(q.right) << i;
            EXPECT_EQ(q.pickedButton, -1) << i;
            EXPECT_GT(ElapsedSeconds(q.startClock, q.verdictClock), static_cast<float>(kAnswerLimitSeconds)) << i;
            EXPECT_NEAR(WaitMs(q), kLimitMs, kClockResolutionMs) << i;
        }
        // Both buttons stay yellow after a timeout.
        EXPECT_EQ(p.io.View(Command3(0)).back, ColorReady);
        EXPECT_EQ(p.io.View(Command3(1)).back, ColorReady);
        std::vector<Cue> cues{CueStart};
        cues.insert(cues.end(), 10, CueWrong);
        cues.push_back(CueTryAgain);
        EXPECT_EQ(p.io.cues, cues);
        // No spinning: a pass only where a timer tick, a deadline or the end
        // of the pause falls, a few per question besides the ticks.
        EXPECT_LE(p.io.passWaits.size(), static_cast<std::size_t>(p.io.timerTicks + 10 * 6));
    }
}

TEST(Timeout, AReadingOfExactlyTheLimitDoesNotEndTheWait) {
    Program p;
    p.io.dayStartSeconds = 0;  // readings of whole seconds are exact in float32
    p.PlayGame();
    // The reading at 10.000 s equals the limit; the next pass wakes 1 ms later.
    EXPECT_EQ(p.Question(0).startMs, 0.0);
    EXPECT_EQ(p.Question(0).verdictMs, 10001.0);
}

struct DeadlineCase {
    double clickMs;    // after the wait began
    bool counts;
    double verdictMs;  // after the wait began
};

TEST(Timeout, AClickInThePassInWhichTheTimeRunsOutStillCounts) {
    const DeadlineCase cases[] = {
        {10000, true, 10000},   // with the tick at 10 s, before the limit is passed
        {10001, true, 10001},   // the very instant the last pass wakes at
        {10002, false, 10001},  // too late: in the pause
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clickMs);
        Program p;
        p.io.dayStartSeconds = 0;
        p.io.onQuestion = [&](int i) {
            if (i == 0) p.io.At(p.io.NowMs() + c.clickMs, [&] { p.io.Click(Command3(p.state.correctButton)); });
        };
        p.PlayGame();
        const QuestionTrace& q = p.Question(0);
        EXPECT_EQ(q.right, c.counts);
        EXPECT_EQ(WaitMs(q), c.verdictMs);
        if (c.clickMs == 10001) {
            // The time had run out in the pass that handled the click.
            EXPECT_GT(ElapsedSeconds(q.startClock, q.verdictClock), static_cast<float>(kAnswerLimitSeconds));
        }
        if (!c.counts) {
            // The late click coloured nothing.
            const GameLog g = SplitLog(p.io.log);
            EXPECT_EQ(std::count_if(g.questions[0].begin(), g.questions[0].end(),
                                    [](const std::string& e) { return e.starts_with("back"); }),
                      2);
        }
    }
}

// --- clicks ----------------------------------------------------------------------

TEST(Clicks, TheLastClickOfAPassDecides) {
    const std::pair<Reply, Reply> cases[] = {{Reply::Wrong, Reply::Right}, {Reply::Right, Reply::Wrong}};
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(static_cast<int>(second));
        Program p;
        p.io.onQuestion = [&](int i) {
            if (i != 0) return;
            p.io.At(p.io.NowMs() + 2000, [&, first = first, second = second] {
                p.io.Click(Command3(p.io.ButtonFor(first)));
                p.io.Click(Command3(p.io.ButtonFor(second)));
            });
        };
        p.PlayGame();
        const QuestionTrace& q = p.Question(0);
        EXPECT_EQ(WaitMs(q), 2000.0);
        EXPECT_EQ(q.right, second == Reply::Right);
        EXPECT_EQ(q.pickedButton, second == Reply::Right ? q.correctButton : 1 - q.correctButton);
        const std::vector<std::string> steps = SplitLog(p.io.log).questions.at(0);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), BackOf(1 - q.correctButton)),
                  second == Reply::Wrong ? 2 : 1);  // the yellow at the start, then ColorWrong
    }
}

enum class Stray : std::uint8_t { BeforeTheFirstGame, DuringThePause, BetweenGames };

TEST(Clicks, AClickOutsideAWaitNeverCounts) {
    for (Stray when : {Stray::BeforeTheFirstGame, Stray::DuringThePause, Stray::BetweenGames}) {
        SCOPED_TRACE(static_cast<int>(when));
        Program p;
        int target = 0;  // the question that follows the stray click, unanswered
        if (when == Stray::BeforeTheFirstGame) {
            const std::size_t logged = p.io.log.size();
            p.io.Click(Command3(1));
            EXPECT_EQ(p.io.log.size(), logged);  // nothing on screen changes
            p.PlayGame();
        } else if (when == Stray::DuringThePause) {
            target = 1;
            p.io.moves = {{Reply::Right, 2000}};
            p.io.onQuestion = [&](int i) {
                if (i == 0) p.io.At(p.io.NowMs() + 2500, [&] { p.io.Click(Command3(p.state.correctButton)); });
            };
            p.PlayGame();
            // The first question's verdict steps are just those of its own answer.
            const std::vector<std::string> steps = SplitLog(p.io.log).questions.at(0);
            EXPECT_EQ(std::vector<std::string>(steps.end() - 4, steps.end()),
                      (std::vector<std::string>{"show Shape1", BackOf(p.Question(0).correctButton),
                                                "cue CueRight", "announce urgent"}));
        } else {
            target = 10;
            p.io.moves = Repeat({Reply::Right, 2000});
            p.PlayGame();
            const std::size_t logged = p.io.log.size();
            p.io.Click(Command3(p.state.correctButton));
            EXPECT_EQ(p.io.log.size(), logged);
            p.PlayGame();
        }
        const QuestionTrace& q = p.Question(target);
        EXPECT_FALSE(q.right);
        EXPECT_EQ(q.pickedButton, -1);
        EXPECT_NEAR(WaitMs(q), kLimitMs, kClockResolutionMs);
    }
}

TEST(Clicks, ARangeChosenMidQuestionShowsItsSampleAndTheNextQuestionUsesIt) {
    Program p;
    // First question from up to 20: 10 on the left, 2 on the right. Second,
    // four-digit, ten hundreds apart: 5000 and 6000.
    p.io.QueueRandom({0.5, 0.1, 0.25, 0.5});
    std::u16string sampleLeft, sampleRight, nextLeft, nextRight;
    Rgb sampleBackLeft{}, sampleBackRight{};
    p.io.onQuestion = [&](int i) {
        if (i == 0) {
            p.io.ClickAt(p.io.NowMs() + 1000, Option1(3));
            p.io.At(p.io.NowMs() + 1500, [&] {
                sampleLeft = p.io.Caption(Command3(0));
                sampleRight = p.io.Caption(Command3(1));
                sampleBackLeft = p.io.View(Command3(0)).back;
                sampleBackRight = p.io.View(Command3(1)).back;
                // The left sample is the smaller one, but the drawn question decides.
                p.io.Click(Command3(0));
            });
        } else if (i == 1) {
            p.io.At(p.io.NowMs(), [&] {
                nextLeft = p.io.Caption(Command3(0));
                nextRight = p.io.Caption(Command3(1));
            });
        }
    };
    p.PlayGame();

    EXPECT_EQ(sampleLeft, u"７５０５");
    EXPECT_EQ(sampleRight, u"７６９５");
    EXPECT_EQ(sampleBackLeft, ColorReady);
    EXPECT_EQ(sampleBackRight, ColorReady);
    EXPECT_EQ(p.Question(0).correctButton, 0);
    EXPECT_TRUE(p.Question(0).right);
    EXPECT_EQ(nextLeft, u"５０００");
    EXPECT_EQ(nextRight, u"６０００");
    EXPECT_EQ(p.Question(1).correctButton, 1);
}

// --- the erase box and the quit button during a game ---------------------------------

TEST(EraseDuringAGame, ABoxHeldOpenPastTheLimitEndsTheWaitAtOnce) {
    Program p;
    p.io.QueueBoxAnswer(BoxButton::Cancel, 12000);
    p.io.moves = RightThen(0, Reply::Right);
    p.io.moves[0].reply = Reply::None;
    p.io.onQuestion = [&](int i) {
        if (i == 0) p.io.ClickAt(p.io.NowMs() + 1000, Of(Name::Command2));
    };
    p.PlayGame();
    ASSERT_EQ(p.io.boxCalls.size(), 1U);
    const QuestionTrace& q = p.Question(0);
    EXPECT_EQ(WaitMs(q), 13000.0);  // the box closed 13 s after the wait began
    EXPECT_FALSE(q.right);
    EXPECT_EQ(q.pickedButton, -1);
    EXPECT_EQ(p.io.Caption(Of(Name::Label7)), u"ざんねん  90てん がんばろう！");
    EXPECT_EQ(p.io.writes, 0);
}

TEST(EraseDuringAGame, APerfectGameIsComparedWithTheErasedRecord) {
    Program p(RecordOf("2026/11/05", 20));
    ASSERT_EQ(p.state.bestSeconds, 20);
    p.io.QueueBoxAnswer(BoxButton::Ok);
    p.io.moves = Repeat({Reply::Right, 2000});
    p.io.onQuestion = [&](int i) {
        if (i == 3) p.io.ClickAt(p.io.NowMs() + 500, Of(Name::Command2));
    };
    p.PlayGame();
    // 30 s beats the erased 3:00, not the 20 s that the file held before.
    EXPECT_EQ(p.state.gameSeconds, 30.0F);
    EXPECT_EQ(p.state.bestSeconds, 30);
    EXPECT_EQ(p.folder.Read(), RecordOf("2026/12/22", 30));
}

enum class QuitIn : std::uint8_t { Wait, Pause };

TEST(QuitDuringAGame, EndsAtOnceWithNoResultAndNoRecord) {
    for (QuitIn when : {QuitIn::Wait, QuitIn::Pause}) {
        SCOPED_TRACE(static_cast<int>(when));
        const Bytes before = RecordOf("2026/11/05", 95);
        Program p(before);
        // The game is on its way to a perfect 30 s, which would beat 95 s.
        p.io.moves = Repeat({Reply::Right, 2000}, when == QuitIn::Wait ? 9 : 10);
        p.io.onQuestion = [&](int i) {
            if (i == 9) p.io.ClickAt(p.io.NowMs() + (when == QuitIn::Wait ? 1000 : 2500), Of(Name::Command5));
        };
        EXPECT_THROW(p.PlayGame(), ProgramEnded);
        EXPECT_TRUE(p.io.ended);
        EXPECT_EQ(p.Question(9).verdictMs >= 0, when == QuitIn::Pause);
        EXPECT_EQ(p.io.Caption(Of(Name::Label7)), u"");
        EXPECT_EQ(std::count(p.io.cues.begin(), p.io.cues.end(), CuePerfect), 0);
        EXPECT_EQ(std::count(p.io.cues.begin(), p.io.cues.end(), CueTryAgain), 0);
        EXPECT_EQ(p.state.gameSeconds, 0.0F);
        EXPECT_EQ(p.state.bestSeconds, 95);
        EXPECT_EQ(p.io.writes, 0);
        EXPECT_FALSE(p.io.recordFileOpen());
        EXPECT_EQ(p.folder.Read(), before);
    }
}

// --- the clock ----------------------------------------------------------------------

TEST(Midnight, AGameAcrossMidnightIsTimedByItsTrueLength) {
    Program p;
    p.io.dayStartSeconds = 86400.0 - 20;  // midnight falls in the seventh question
    p.io.moves = Repeat({Reply::Right, 2000});
    std::vector<std::u16string> stopwatch;
    p.io.onQuestion = [&](int) { stopwatch.push_back(p.io.Caption(Of(Name::Command4))); };
    p.PlayGame();

    EXPECT_LT(p.clockAtEnd, p.clockAtStart);  // the clock did start again at 0
    for (int i = 0; i < 10; ++i) EXPECT_EQ(WaitMs(p.Question(i)), 2000.0) << i;
    EXPECT_EQ(stopwatch, StopwatchEveryThreeSeconds(30));
    EXPECT_EQ(p.io.Caption(Of(Name::Command4)), u"0:30");
    EXPECT_EQ(p.state.gameSeconds, 30.0F);
    EXPECT_EQ(p.state.bestSeconds, 30);
    EXPECT_EQ(p.state.todaySeconds[0], 30);
    EXPECT_EQ(p.folder.Read(), RecordOf("2026/12/22", 30));
}

TEST(ClockStep, ASystemClockSetBackChangesNoWaitThroughTheDayClock) {
    for (bool dayClock : {true, false}) {
        SCOPED_TRACE(dayClock);
        Program p;
        // The system's time of day, which the step sets back by an hour in
        // the middle of the fifth question's wait.
        double wallAtZero = kMorning;
        auto wall = [&] { return wallAtZero + p.io.NowMs() / 1000.0; };
        // Reads the time of day once, then only the monotonic source.
        const DayClock clock(wall(), [&] { return std::chrono::nanoseconds(std::llround(p.io.NowMs() * 1e6)); });
        if (dayClock) {
            p.io.clockOverride = [&] { return clock.Seconds(); };
        } else {
            p.io.clockOverride = [&] { return static_cast<float>(std::fmod(wall(), 86400.0)); };
        }
        p.io.moves = Repeat({Reply::Right, 2000});
        p.io.moves[4].afterMs = 9000;
        p.io.onQuestion = [&](int i) {
            if (i == 4) p.io.At(p.io.NowMs() + 3000, [&] { wallAtZero -= 3600; });
        };
        p.PlayGame();

        if (dayClock) {
            EXPECT_TRUE(p.Question(4).right);
            EXPECT_EQ(WaitMs(p.Question(4)), 9000.0);
            EXPECT_EQ(p.endMs - p.startMs, 37000.0);
            EXPECT_NEAR(p.state.gameSeconds, 37.0F, 0.01F);
            EXPECT_EQ(p.state.bestSeconds, 37);
        } else {
            // Read directly, the step looks like 23 hours gone: the wait
            // ends in the pass that follows it.
            EXPECT_FALSE(p.Question(4).right);
            EXPECT_EQ(WaitMs(p.Question(4)), 3000.0);
            EXPECT_EQ(p.state.correctCount, 9);
        }
    }
}

// --- one game after another -----------------------------------------------------------

TEST(NextGame, StartsAfreshWithTheCounterAndTheStartTime) {
    Program p;
    p.io.moves = RightThen(7, Reply::Wrong);
    p.PlayGame();
    ASSERT_EQ(p.io.Caption(Of(Name::Label7)), u"ざんねん  70てん がんばろう！");
    const std::vector<Move> second = Repeat({Reply::Right, 2000});
    p.io.moves.insert(p.io.moves.end(), second.begin(), second.end());
    p.io.onQuestion = [&](int i) {
        if (i == 10) {
            EXPECT_EQ(p.io.Caption(Of(Name::Label7)), u"");
        }
    };
    p.PlayGame();
    EXPECT_EQ(p.Question(10).label, QuestionLabel(1));
    EXPECT_EQ(p.state.correctCount, 10);
    EXPECT_EQ(p.io.Caption(Of(Name::Label7)), u"１００てん　おめでとう！");
    EXPECT_EQ(p.state.gameStart, p.clockAtStart);
    EXPECT_EQ(p.state.gameSeconds, ElapsedSeconds(p.clockAtStart, p.clockAtEnd));
    EXPECT_EQ(p.state.gameSeconds, 30.0F);
}

}  // namespace
}  // namespace drill::testing
