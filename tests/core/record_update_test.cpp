// The best time and today's five after a perfect game, with the record
// file written for real in a fresh folder per test.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/colors.h"
#include "records/best_record.h"
#include "records/record_update.h"
#include "tests/core/record_folder.h"
#include "tests/support/fake_services.h"

namespace drill::testing {
namespace {

using Five = std::array<std::int16_t, 5>;
using Log = std::vector<std::string>;
constexpr int kNone = -1;

// Spelt the way the fake's log spells the control, so JikanOne(2) matches the entries for
// jikan1(2).
std::string JikanOne(int i) { return "jikan1(" + std::to_string(i) + ")"; }

// The log of a today's-five entry at slot: captions moved down from 4 to
// slot + 1, all five to plain, then the new entry.
Log TodayLog(int slot) {
    Log log;
    // Runs from the last slot upwards, because each caption has to move down before the slot it
    // came from is written over. For slot 2 the moves are 4, then 3; for slot 4 there are none.
    for (int i = 4; i > slot; --i) log.push_back("caption " + JikanOne(i));
    // The new slot is counted here with the others and again at the end, so TodayLog(0) has 4 + 5
    // + 2 = 11 entries.
    for (int i = 0; i < 5; ++i) log.push_back("back " + JikanOne(i));
    log.push_back("caption " + JikanOne(slot));
    log.push_back("back " + JikanOne(slot));
    return log;
}

Log NewBestLog() { return {"caption jikan", "caption namae", "back jikan"}; }
// The background of jikan is set even without a new best, which is how an earlier highlight goes
// out: game B turns it plain after game A.
Log NoBestLog() { return {"back jikan"}; }

Log Join(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Members are built in this order and destroyed in reverse: io is constructed from state, so state
// comes first, and the folder outlives the fake that works in it.
class RecordUpdate : public ::testing::Test {
protected:
    RecordFolder folder;
    DrillState state;
    FakeServices io{state};

    void SetUp() override {
        io.programFolder = folder.Path();
    }

    // Loads the best record and puts today's five on screen, as at start-up.
    void Start(const Five& today = {180, 180, 180, 180, 180}) {
        LoadBestRecord(state, io);
        SetToday(today);
    }
    void SetToday(const Five& today) {
        state.todaySeconds = today;
        for (int i = 0; i < 5; ++i) {
            // SplitSeconds leaves its result in state and TimeText takes it from there, so the two
            // calls stay paired for each slot; 95 comes out as 1:35.
            SplitSeconds(state, today[static_cast<std::size_t>(i)]);
            io.SetCaption(jikan1(i), TimeText(state));
        }
    }
    void Highlight(int slot) {
        for (int i = 0; i < 5; ++i) io.SetBackColor(jikan1(i), i == slot ? ColorReady : ColorPlain);
    }
    void Play(float seconds) {
        // Cleared first, so that the log afterwards holds what this one update did and none of the
        // set-up calls.
        io.log.clear();
        state.gameSeconds = seconds;
        UpdateRecords(state, io);
    }
    void ExpectHighlight(int slot) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(io.View(jikan1(i)).back, i == slot ? ColorReady : ColorPlain) << i;
        }
    }
    std::array<std::u16string, 5> TodayCaptions() {
        std::array<std::u16string, 5> c;
        for (int i = 0; i < 5; ++i) c[static_cast<std::size_t>(i)] = io.Caption(jikan1(i));
        return c;
    }
};

// One game and what is expected after it. The rows build on each other, because the test keeps one
// state and one record file throughout, so they can't be reordered or run alone.
struct GameRow {
    char name;
    float gameSeconds;
    std::u16string today;  // the date on the day of the game
    std::int16_t bestSeconds;
    std::u16string jikan;
    Rgb jikanBack;
    std::u16string namae;
    Five todaySeconds;
    std::array<std::u16string, 5> todayCaptions;
    int highlighted;
    Log log;
    Bytes file;
};

// Game A at 95.3 s beats the empty record's 3600 and is stored as 95. B rounds to 103 and takes
// slot 1. C at 94.5 rounds to the even 94, is a new best and pushes the others down. D at 95.4 is
// stored as 95 but ranks below the 95 already there, in slot 2. E at 200 s is over the 180 of an
// unfilled slot, so the list and D's highlight stay as they were.
TEST_F(RecordUpdate, FiveGamesFromAnEmptyFile) {
    Start();
    ASSERT_EQ(state.bestSeconds, 3600);
    ASSERT_EQ(io.Caption(Of(Name::jikan)), u"0:00");

    const GameRow games[] = {
        {'A', 95.3F, u"2026/12/22", 95, u"1:35", ColorReady, u"2026/12/22", {95, 180, 180, 180, 180},
         {u"1:35", u"3:00", u"3:00", u"3:00", u"3:00"}, 0, Join(NewBestLog(), TodayLog(0)),
         RecordOf("2026/12/22", 95)},
        {'B', 102.6F, u"2026/12/23", 95, u"1:35", ColorPlain, u"2026/12/22", {95, 103, 180, 180, 180},
         {u"1:35", u"1:43", u"3:00", u"3:00", u"3:00"}, 1, Join(NoBestLog(), TodayLog(1)),
         RecordOf("2026/12/22", 95)},
        {'C', 94.5F, u"2026/12/24", 94, u"1:34", ColorReady, u"2026/12/24", {94, 95, 103, 180, 180},
         {u"1:34", u"1:35", u"1:43", u"3:00", u"3:00"}, 0, Join(NewBestLog(), TodayLog(0)),
         RecordOf("2026/12/24", 94)},
        {'D', 95.4F, u"2026/12/25", 94, u"1:34", ColorPlain, u"2026/12/24", {94, 95, 95, 103, 180},
         {u"1:34", u"1:35", u"1:35", u"1:43", u"3:00"}, 2, Join(NoBestLog(), TodayLog(2)),
         RecordOf("2026/12/24", 94)},
        {'E', 200.0F, u"2026/12/26", 94, u"1:34", ColorPlain, u"2026/12/24", {94, 95, 95, 103, 180},
         {u"1:34", u"1:35", u"1:35", u"1:43", u"3:00"}, 2, NoBestLog(), RecordOf("2026/12/24", 94)},
    };
    int writes = 0;
    for (const auto& g : games) {
        SCOPED_TRACE(std::string("game ") + g.name);
        const bool newBest = g.jikanBack == ColorReady;
        io.today = g.today;
        Play(g.gameSeconds);
        // A write is expected for a new best and for nothing else, so the total ends at 2, from
        // games A and C.
        writes += newBest ? 1 : 0;
        EXPECT_EQ(state.bestSeconds, g.bestSeconds);
        EXPECT_EQ(io.Caption(Of(Name::jikan)), g.jikan);
        EXPECT_EQ(io.View(Of(Name::jikan)).back, g.jikanBack);
        EXPECT_EQ(io.Caption(Of(Name::namae)), g.namae);
        EXPECT_EQ(state.todaySeconds, g.todaySeconds);
        EXPECT_EQ(TodayCaptions(), g.todayCaptions);
        ExpectHighlight(g.highlighted);
        EXPECT_EQ(io.log, g.log);
        EXPECT_EQ(io.writes, writes);
        EXPECT_EQ(folder.Read(), g.file);
    }
    EXPECT_EQ(state.bestDate, FixedText10{});  // the update never touches it
}

struct BestCase {
    std::int16_t best;
    float game;
    std::int16_t newBest;
    bool written;
};

TEST_F(RecordUpdate, BestTimeComparesAsFloatAndRoundsHalfToEven) {
    const BestCase cases[] = {
        {45, 45.0F, 45, false},    {45, 45.3F, 45, false},     {45, 44.5F, 44, true},
        {46, 45.5F, 46, true},     {45, 44.6F, 45, true},      {3600, 3599.4F, 3599, true},
        {3600, 3600.0F, 3600, false}, {180, 180.0F, 180, false}, {180, 179.6F, 180, true},
        {180, 200.0F, 180, false}, {94, 93.5F, 94, true},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + " vs " + std::to_string(c.game));
        // Emptied for each case, so that a record found here later comes from this game.
        folder.Write({});
        const int writesBefore = io.writes;
        state.bestSeconds = c.best;
        state.bestRec.seconds = c.best;
        // A marker that is no date: if it survives the game, namae was left alone.
        io.SetCaption(Of(Name::namae), u"before");
        Play(c.game);
        EXPECT_EQ(state.bestSeconds, c.newBest);
        EXPECT_EQ(io.View(Of(Name::jikan)).back, c.written ? ColorReady : ColorPlain);
        EXPECT_EQ(io.Caption(Of(Name::namae)), c.written ? io.today : u"before");
        EXPECT_EQ(io.writes - writesBefore, c.written ? 1 : 0);
        EXPECT_EQ(folder.Read(), c.written ? RecordOf("2026/12/22", c.newBest) : Bytes{});
    }
}

struct TieCase {
    float game;
    int slot;
    Five after;
};

// Equal times go below the ones already there. Against {45, 45, 100, 180, 180}, 45.3 lands in slot
// 2 and 44.6 in slot 0, though both are stored as 45; 100.0 follows the equal 100 into slot 3.
TEST_F(RecordUpdate, TodaysFiveOrdersByTheUnroundedTime) {
    const TieCase cases[] = {
        {45.3F, 2, {45, 45, 45, 100, 180}},
        {44.6F, 0, {45, 45, 45, 100, 180}},
        {44.5F, 0, {44, 45, 45, 100, 180}},
        {45.5F, 2, {45, 45, 46, 100, 180}},
        {100.0F, 3, {45, 45, 100, 100, 180}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        state.bestSeconds = 1;  // no new best time in the way
        SetToday({45, 45, 100, 180, 180});
        Play(c.game);
        EXPECT_EQ(state.todaySeconds, c.after);
        ExpectHighlight(c.slot);
        EXPECT_EQ(io.log, Join(NoBestLog(), TodayLog(c.slot)));
    }
}

TEST_F(RecordUpdate, ThreeMinutesOrMoreNeverEntersTodaysFive) {
    Start();
    // Lit beforehand to show that a game that stays out of the list leaves the highlight where it
    // was.
    Highlight(3);
    for (float game : {180.0F, 180.4F, 250.0F, 3599.0F}) {
        SCOPED_TRACE(game);
        // Against the 3600 of an empty record even 3599.0 would be a new best and add its entries
        // to the log.
        state.bestSeconds = 1;
        Play(game);
        EXPECT_EQ(state.todaySeconds, (Five{180, 180, 180, 180, 180}));
        EXPECT_EQ(TodayCaptions(), (std::array<std::u16string, 5>{u"3:00", u"3:00", u"3:00", u"3:00", u"3:00"}));
        ExpectHighlight(3);
        EXPECT_EQ(io.log, NoBestLog());
    }
}

// 50.2 is over 40 and under 180, so no caption has to move down; the old highlight at slot 1 still
// has to go out.
TEST_F(RecordUpdate, SlotFourReplacesOnlyTheLastAndMovesTheHighlight) {
    Start({10, 20, 30, 40, 180});
    state.bestSeconds = 5;
    Highlight(1);
    Play(50.2F);
    EXPECT_EQ(state.todaySeconds, (Five{10, 20, 30, 40, 50}));
    EXPECT_EQ(TodayCaptions(), (std::array<std::u16string, 5>{u"0:10", u"0:20", u"0:30", u"0:40", u"0:50"}));
    ExpectHighlight(4);
    EXPECT_EQ(io.log, Join(NoBestLog(), TodayLog(4)));
}

// The erased record loads as 180 s, so 150 beats it, yet 150 is slower than the last of today's
// five, 140. The two rankings are independent of each other.
TEST_F(RecordUpdate, AfterAnEraseAGameUnderThreeMinutesSetsTheBestOnly) {
    folder.Write(kErasedRecordBytes);
    Start({100, 110, 120, 130, 140});
    ASSERT_EQ(state.bestSeconds, 180);
    Highlight(2);
    Play(150.0F);
    EXPECT_EQ(state.bestSeconds, 150);
    EXPECT_EQ(io.Caption(Of(Name::jikan)), u"2:30");
    EXPECT_EQ(io.Caption(Of(Name::namae)), u"2026/12/22");
    EXPECT_EQ(state.todaySeconds, (Five{100, 110, 120, 130, 140}));
    ExpectHighlight(2);
    EXPECT_EQ(io.log, NewBestLog());
    EXPECT_EQ(folder.Read(), RecordOf("2026/12/22", 150));
}

TEST_F(RecordUpdate, FailedWriteStillShowsTheNewBest) {
    Start();
    io.failWrite = true;
    Play(95.3F);
    // The attempt is counted even though it fails.
    EXPECT_EQ(io.writes, 1);
    EXPECT_EQ(state.bestSeconds, 95);
    EXPECT_EQ(state.bestRec.seconds, 95);
    EXPECT_EQ(state.bestRec.dateText.Text(), u"2026/12/22");
    EXPECT_EQ(io.Caption(Of(Name::jikan)), u"1:35");
    EXPECT_EQ(io.Caption(Of(Name::namae)), u"2026/12/22");
    EXPECT_EQ(io.View(Of(Name::jikan)).back, ColorReady);
    EXPECT_EQ(state.todaySeconds[0], 95);
    EXPECT_EQ(folder.Read(), Bytes{});
}

}  // namespace
}  // namespace drill::testing
