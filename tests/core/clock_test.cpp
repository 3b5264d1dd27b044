// The split of seconds, the time text, the stopwatch and the pause, run
// against the scripted services with their virtual clock and tick counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/game_constants.h"
#include "tests/support/fake_services.h"

namespace drill::testing {
namespace {

class Clock : public ::testing::Test {
protected:
    DrillState state;
    FakeServices io{state};

    const std::u16string& Stopwatch() { return io.Caption(Of(Name::Command4)); }
};

TEST(SplitAndTimeText, Table) {
    struct Case {
        std::int16_t seconds;
        int hour, minute, second;
        std::u16string text;
    };
    const Case cases[] = {
        {0, 0, 0, 0, u"0:00"},
        {59, 0, 0, 59, u"0:59"},
        {180, 0, 3, 0, u"3:00"},
        {599, 0, 9, 59, u"9:59"},
        {600, 0, 10, 0, u"0:00"},  // the tens digit of the minutes is lost
        {754, 0, 12, 34, u"2:34"},
        {3600, 1, 0, 0, u"0:00"},
        {32767, 9, 6, 7, u"6:07"},
        // Negative seconds split into non-positive parts; their time of day
        // wraps into the day before: -5 s is 23:59:55.
        {-5, 0, 0, -5, u"9:55"},
        {-754, 0, -12, -34, u"7:26"},
        {-3600, -1, 0, 0, u"0:00"},
    };
    for (const Case& c : cases) {
        DrillState s;
        SplitSeconds(s, c.seconds);
        EXPECT_EQ(s.splitHour, c.hour) << c.seconds;
        EXPECT_EQ(s.splitMin, c.minute) << c.seconds;
        EXPECT_EQ(s.splitSec, c.second) << c.seconds;
        EXPECT_EQ(TimeText(s), c.text) << c.seconds;
    }
}

TEST(SplitAndTimeText, PartsPastTheirRangesStillGiveATimeOfDay) {
    struct Case {
        std::int16_t hour, minute, second;
        std::u16string text;
    };
    const Case cases[] = {
        {24, 0, 5, u"0:05"},     // next day's 0:00:05
        {0, 75, 61, u"6:01"},    // 1:16:01
        {-30, 0, 0, u"0:00"},    // 18:00:00 of the day before
        {0, 0, 32767, u"6:07"},  // 9:06:07
    };
    for (const Case& c : cases) {
        DrillState s;
        s.splitHour = c.hour;
        s.splitMin = c.minute;
        s.splitSec = c.second;
        EXPECT_EQ(TimeText(s), c.text) << c.hour << " " << c.minute << " " << c.second;
    }
}

TEST(RoundSeconds, NearestWithTiesToEven) {
    const std::pair<float, std::int32_t> cases[] = {
        {0.0F, 0},  {0.2F, 0},   {0.5F, 0},     {1.5F, 2},       {2.5F, 2},     {3.5F, 4},
        {59.5F, 60}, {2.4999F, 2}, {754.4F, 754}, {-0.5F, 0},    {-1.5F, -2},   {86399.5F, 86400},
    };
    for (auto [seconds, whole] : cases) EXPECT_EQ(RoundSeconds(seconds), whole) << seconds;
}

TEST(ElapsedSeconds, TrueLengthAlsoAcrossMidnight) {
    struct Case {
        float from, to, elapsed;
    };
    const Case cases[] = {
        {100.0F, 110.5F, 10.5F},
        {36000.0F, 36000.0F, 0.0F},
        {86399.5F, 0.5F, 1.0F},
        {86000.0F, 400.0F, 800.0F},
        {86390.0F, 0.0F, 10.0F},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ElapsedSeconds(c.from, c.to), c.elapsed) << c.from << " " << c.to;
}

TEST_F(Clock, StopwatchRoundsTheElapsedTime) {
    const std::pair<double, std::u16string> cases[] = {
        {0.2, u"0:00"}, {2.5, u"0:02"}, {3.5, u"0:04"}, {59.5, u"1:00"}, {754.4, u"2:34"},
    };
    state.gameStart = 36000.0F;
    for (const auto& [d, text] : cases) {
        io.dayStartSeconds = 36000.0 + d;  // the fake's clock at virtual time 0
        Timer1Tick(state, io);
        EXPECT_EQ(Stopwatch(), text) << d;
    }
}

TEST_F(Clock, StopwatchShowsTheTrueTimeAcrossMidnight) {
    io.dayStartSeconds = 86398.0;
    state.gameStart = io.ClockSeconds();
    io.SetTimerInterval(kStopwatchMs);
    PauseMs(io, 1000);
    EXPECT_EQ(Stopwatch(), u"0:01");
    PauseMs(io, 4000);  // the clock passed midnight at 2 s
    EXPECT_LT(io.ClockSeconds(), 10.0F);
    EXPECT_EQ(Stopwatch(), u"0:05");
    EXPECT_EQ(state.splitHour, 0);
    EXPECT_EQ(state.splitMin, 0);
    EXPECT_EQ(state.splitSec, 5);
}

TEST_F(Clock, PauseOfZeroOrLessReturnsWithoutAPass) {
    for (std::int32_t ms : {0, -5, INT32_MIN}) {
        PauseMs(io, ms);
        EXPECT_TRUE(io.passWaits.empty()) << ms;
        EXPECT_EQ(io.NowMs(), 0.0) << ms;
    }
}

TEST_F(Clock, PauseBlocksUntilItsLengthHasPassed) {
    PauseMs(io, 1000);
    EXPECT_EQ(io.NowMs(), 1000.0);
    // One blocking pass for the whole second, then the pass of the last turn.
    EXPECT_EQ(io.passWaits, (std::vector<int>{1000, 0}));
}

TEST_F(Clock, PauseEndsAtTheFirstTestAfterItsLength) {
    // An event at 999 ms wakes the pass early: the next pass waits the one
    // millisecond left, and the pause ends at 1000 ms, not 999 or later.
    io.At(999.0, [] {});
    PauseMs(io, 1000);
    EXPECT_EQ(io.NowMs(), 1000.0);
    EXPECT_EQ(io.passWaits, (std::vector<int>{1000, 1, 0}));
}

TEST_F(Clock, PauseWithCostlyPassesEndsOnceTheReadingHasReachedItsLength) {
    io.passCostMs = 7.0;
    PauseMs(io, 1000);
    // Passes at 0 (cost 7, wait to 1007) and 1007 (cost 7): the reading of
    // 1007 ends it.
    EXPECT_EQ(io.NowMs(), 1014.0);
    EXPECT_EQ(io.passWaits, (std::vector<int>{1000, 0}));
}

TEST_F(Clock, ClickDuringThePauseIsHandledBeforeItReturns) {
    for (double at : {500.0, 1000.0}) {  // 1000: the last millisecond of the pause
        state.answered = 0;
        state.pickedButton = -1;
        const double start = io.NowMs();
        io.ClickAt(start + at, Command3(1));
        PauseMs(io, 1000);
        EXPECT_EQ(state.answered, 1) << at;
        EXPECT_EQ(state.pickedButton, 1) << at;
        EXPECT_EQ(io.NowMs(), start + 1000.0) << at;
    }
}

TEST_F(Clock, StopwatchTicksDuringThePauseAndThePassesBlock) {
    state.gameStart = io.ClockSeconds();
    io.SetTimerInterval(kStopwatchMs);
    PauseMs(io, 3000);
    EXPECT_EQ(io.timerTicks, 15);
    EXPECT_EQ(Stopwatch(), u"0:03");
    // Every pass sleeps until the next tick: one pass per tick plus the last.
    EXPECT_EQ(io.passWaits.size(), 16U);
    EXPECT_EQ(io.passWaits.front(), 3000);
    EXPECT_EQ(io.passWaits[1], 2800);
    EXPECT_EQ(io.passWaits.back(), 0);
}

TEST_F(Clock, PauseAcrossTheTickCounterWrapsLastsItsLength) {
    for (std::uint32_t start : {0x7FFF'FF00U, 0x7FFF'FFFFU, 0xFFFF'FF00U, 0xFFFF'FFFFU}) {
        DrillState s;
        FakeServices fake{s};
        fake.tickStart = start;
        fake.SetTimerInterval(kStopwatchMs);
        PauseMs(fake, 1000);
        EXPECT_EQ(fake.NowMs(), 1000.0) << start;
        EXPECT_EQ(fake.passWaits.size(), 6U) << start;
    }
}

}  // namespace
}  // namespace drill::testing
