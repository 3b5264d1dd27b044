// The question generator: scripted random numbers pin every rule and the
// order of its draws; long runs of the fallback generator show what the
// rules give as a whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/question_generator.h"
#include "tests/support/fake_services.h"

namespace drill::testing {
namespace {

using enum NumberRange;

// The largest r below 1.
const double kTop = std::nextafter(1.0, 0.0);

// The r for which floor(r * n + k) is v.
double R(int v, int n, int k) { return (v - k + 0.5) / n; }
// The r of kindRoll k.
double Kind(int k) { return k / 10.0 + 0.01; }

// What a question left in leadPart when no same-leading-digits kind drew it.
constexpr float kOtherLead = 752.0F;

// Fixture for the tests that need option buttons or one state carried through many draws. Both
// members are built anew for each test, so nothing leaks between tests, but inside a test the
// selection, leadPart and the queued draws carry over from one call to the next.
class Generator : public ::testing::Test {
protected:
    // Declared before io on purpose: members are initialised in declaration order, and io's
    // initialiser takes this state.
    DrillState state;
    FakeServices io{state};

    // Writes every option button, not just the chosen one, so that a second call in the same test
    // leaves no earlier button selected. An index outside 0 to kRangeCount - 1 would clear them
    // all.
    void Select(int option) {
        for (int i = 0; i < kRangeCount; ++i) io.View(Option1(i)).selected = (i == option);
    }
};

// One row is a range, the random numbers fed to it in the order they are consumed, and the exact
// result. The script must have the exact length the rule uses, redraws included.
struct ScriptCase {
    const char* what;
    NumberRange range;
    // In the ranges with kinds the first entry picks the kind. R aims at the middle of a step so
    // that rounding cannot tip it over: R(12, 21, 0) is 12.5 / 21, which scales back to 12.5 and
    // floors to 12.
    std::vector<double> draws;
    int a, b;
    std::optional<float> lead;  // nothing: leadPart is left alone
};

// Pins the exact arithmetic and the order of the draws. For "3 digits: b first, 218" the kind roll
// is 0.31, the next draw gives b = 218, and a follows as b + 100 = 318 without a draw of its own.
TEST_F(Generator, ScriptedDrawsGiveTheRulesNumbers) {
    // The redraw rows repeat a's value for b and then give a different one. In "100: same tens,
    // high, b redrawn" the draws after the kind give tens 9, units 9 for a, units 9 again for b,
    // which is rejected, and then units 1, so the pair is 99 and 91.
    const ScriptCase cases[] = {
        {"0 to 20, low end", RangeUpTo20, {0.0, kTop}, 0, 20, {}},
        {"0 to 20, high end", RangeUpTo20, {kTop, 0.0}, 20, 0, {}},
        {"0 to 20, b redrawn twice", RangeUpTo20, {R(12, 21, 0), R(12, 21, 0), R(12, 21, 0), R(9, 21, 0)}, 12, 9, {}},
        {"1 to 5", RangeUpTo5, {0.0, kTop}, 1, 5, {}},
        {"1 to 5, b redrawn", RangeUpTo5, {kTop, kTop, 0.0}, 5, 1, {}},
        {"1 to 10", RangeUpTo10, {0.0, kTop}, 1, 10, {}},
        {"1 to 10, b redrawn", RangeUpTo10, {kTop, kTop, 0.0}, 10, 1, {}},

        {"100: free pair", RangeUpTo100, {Kind(0), 0.0, kTop}, 10, 100, {}},
        {"100: free pair, b redrawn", RangeUpTo100, {Kind(0), R(72, 91, 10), R(72, 91, 10), R(56, 91, 10)}, 72, 56, {}},
        {"100: ten more, low", RangeUpTo100, {Kind(1), 0.0}, 10, 20, {}},
        {"100: ten more, high", RangeUpTo100, {Kind(2), kTop}, 90, 100, {}},
        {"100: ten more, 45", RangeUpTo100, {Kind(2), R(45, 81, 10)}, 45, 55, {}},
        {"100: ten less, low", RangeUpTo100, {Kind(3), 0.0}, 20, 10, {}},
        {"100: ten less, high", RangeUpTo100, {Kind(4), kTop}, 100, 90, {}},
        {"100: same tens, low", RangeUpTo100, {Kind(5), 0.0, 0.0, kTop}, 11, 19, 1.0F},
        {"100: same tens, 4", RangeUpTo100, {Kind(6), R(4, 9, 1), R(3, 9, 1), R(7, 9, 1)}, 43, 47, 4.0F},
        {"100: same tens, high, b redrawn", RangeUpTo100, {Kind(7), kTop, kTop, kTop, 0.0}, 99, 91, 9.0F},
        {"100: ten on the left, low", RangeUpTo100, {Kind(8), 0.0}, 20, 19, {}},
        {"100: ten on the left, 70", RangeUpTo100, {Kind(8), R(7, 9, 2)}, 70, 69, {}},
        {"100: ten on the left, high", RangeUpTo100, {Kind(8), kTop}, 100, 99, {}},
        {"100: ten on the right, low", RangeUpTo100, {Kind(9), 0.0}, 19, 20, {}},
        {"100: ten on the right, high", RangeUpTo100, {Kind(9), kTop}, 99, 100, {}},

        {"3 digits: free pair", RangeThreeDigit, {Kind(0), 0.0, kTop}, 100, 999, {}},
        {"3 digits: free pair, b redrawn", RangeThreeDigit, {Kind(1), kTop, kTop, 0.0}, 999, 100, {}},
        {"3 digits: hundred more, low", RangeThreeDigit, {Kind(2), 0.0}, 100, 200, {}},
        {"3 digits: hundred more, high", RangeThreeDigit, {Kind(2), kTop}, 899, 999, {}},
        {"3 digits: b first, low", RangeThreeDigit, {Kind(3), 0.0}, 200, 100, {}},
        {"3 digits: b first, 218", RangeThreeDigit, {Kind(3), R(218, 800, 100)}, 318, 218, {}},
        {"3 digits: b first, high", RangeThreeDigit, {Kind(3), kTop}, 999, 899, {}},
        {"3 digits: same hundreds, low", RangeThreeDigit, {Kind(4), 0.0, 0.0, kTop}, 100, 199, 1.0F},
        {"3 digits: same hundreds, 2", RangeThreeDigit, {Kind(5), R(2, 9, 1), R(35, 100, 0), R(18, 100, 0)}, 235, 218, 2.0F},
        {"3 digits: same hundreds, high", RangeThreeDigit, {Kind(6), kTop, kTop, 0.0}, 999, 900, 9.0F},
        {"3 digits: same two, low", RangeThreeDigit, {Kind(7), 0.0, 0.0, kTop}, 100, 109, 10.0F},
        {"3 digits: same two, 45", RangeThreeDigit, {Kind(8), R(45, 90, 10), 0.0, R(7, 10, 0)}, 450, 457, 45.0F},
        {"3 digits: same two, high, b redrawn", RangeThreeDigit, {Kind(9), kTop, kTop, kTop, 0.0}, 999, 990, 99.0F},

        {"4 digits: free pair", RangeFourDigit, {Kind(0), 0.0, kTop}, 1000, 9999, {}},
        {"4 digits: free pair, b redrawn", RangeFourDigit, {Kind(1), kTop, kTop, 0.0}, 9999, 1000, {}},
        {"4 digits: thousand more, low", RangeFourDigit, {Kind(2), 0.0}, 1000, 2000, {}},
        // r * 8000 + 1000 rounds to 9000.0 in double at this r.
        {"4 digits: thousand more, high", RangeFourDigit, {Kind(2), kTop}, 8999, 9999, {}},
        {"4 digits: b first, low", RangeFourDigit, {Kind(3), 0.0}, 2000, 1000, {}},
        {"4 digits: b first, high", RangeFourDigit, {Kind(3), kTop}, 9999, 8999, {}},
        {"4 digits: same thousands, low", RangeFourDigit, {Kind(4), 0.0, 0.0, kTop}, 1000, 1999, 1.0F},
        {"4 digits: same thousands, 7", RangeFourDigit, {Kind(4), R(7, 9, 1), R(505, 1000, 0), R(695, 1000, 0)}, 7505, 7695, 7.0F},
        {"4 digits: same thousands, high", RangeFourDigit, {Kind(5), kTop, kTop, 0.0}, 9999, 9000, 9.0F},
        {"4 digits: same two, low", RangeFourDigit, {Kind(6), 0.0, 0.0, kTop}, 1000, 1099, 10.0F},
        {"4 digits: same two, high, b redrawn", RangeFourDigit, {Kind(7), kTop, kTop, kTop, 0.0}, 9999, 9900, 99.0F},
        {"4 digits: same three, low", RangeFourDigit, {Kind(8), 0.0, 0.0, kTop}, 1000, 1009, 100.0F},
        {"4 digits: same three, 752", RangeFourDigit, {Kind(9), R(752, 900, 100), R(3, 10, 0), R(8, 10, 0)}, 7523, 7528, 752.0F},
        {"4 digits: same three, high", RangeFourDigit, {Kind(9), kTop, kTop, 0.0}, 9999, 9990, 999.0F},
    };
    for (const ScriptCase& c : cases) {
        // A fresh state and fake for each row, in place of the fixture's, so that draws left over
        // by a failing row cannot shift the rows after it.
        DrillState s;
        // No expected lead is negative, so -1 still being there afterwards shows that the rule did
        // not write leadPart.
        s.leadPart = -1.0F;
        FakeServices fake{s};
        for (double r : c.draws) fake.QueueRandom(r);
        const NumberPair p = DrawNumbers(c.range, s, fake);
        EXPECT_EQ(p.a, c.a) << c.what;
        EXPECT_EQ(p.b, c.b) << c.what;
        // The result alone would not reveal an extra or a missing draw. The count must match the
        // script, and the check after it demands that the queue is used up.
        EXPECT_EQ(fake.randomDraws, static_cast<int>(c.draws.size())) << c.what;
        EXPECT_EQ(fake.RandomQueued(), 0U) << c.what;
        EXPECT_EQ(s.leadPart, c.lead.value_or(-1.0F)) << c.what;
    }
}

// The rows sit on both sides of the padding limit: 9 gets a leading full-width space and 10 does
// not, so one and two digit captions have the same width. Longer numbers are not padded.
TEST(NumberCaption, FullWidthDigitsWithASpaceBelowTen) {
    const std::pair<int, std::u16string> cases[] = {
        {0, u"　０"}, {9, u"　９"}, {10, u"１０"}, {20, u"２０"}, {100, u"１００"}, {9999, u"９９９９"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(NumberCaption(n), text) << n;
}

// The option index picks the range in the order up to 20, up to 100, three digits, four digits, up
// to 5, up to 10. correctButton is 0 when the left number is the bigger one and 1 when the right
// one is.
struct QuestionCase {
    int option;
    std::vector<double> draws;
    std::u16string left, right;
    int correctButton;
};

// Follows a whole question from the selected option through the draws to the two captions and the
// answer. State and fake are shared by all rows, so each row has to set up what it checks.
TEST_F(Generator, QuestionShowsBothNumbersAndTheBiggerOnesButton) {
    const QuestionCase cases[] = {
        {0, {R(12, 21, 0), R(9, 21, 0)}, u"１２", u"　９", 0},
        {0, {0.0, R(10, 21, 0)}, u"　０", u"１０", 1},
        {1, {Kind(0), R(72, 91, 10), R(56, 91, 10)}, u"７２", u"５６", 0},
        {1, {Kind(8), R(7, 9, 2)}, u"７０", u"６９", 0},
        {1, {Kind(2), R(45, 81, 10)}, u"４５", u"５５", 1},
        {2, {Kind(5), R(2, 9, 1), R(35, 100, 0), R(18, 100, 0)}, u"２３５", u"２１８", 0},
        {2, {Kind(3), R(218, 800, 100)}, u"３１８", u"２１８", 0},
        {3, {Kind(4), R(7, 9, 1), R(505, 1000, 0), R(695, 1000, 0)}, u"７５０５", u"７６９５", 1},
        {4, {R(2, 5, 1), R(5, 5, 1)}, u"　２", u"　５", 1},
        {5, {R(10, 10, 1), R(9, 10, 1)}, u"１０", u"　９", 0},
    };
    for (const QuestionCase& c : cases) {
        Select(c.option);
        // Starts from the wrong answer, 1 where 0 is expected and the reverse, so the check passes
        // only if DrawQuestion really writes the field.
        state.correctButton = static_cast<std::int16_t>(1 - c.correctButton);
        for (double r : c.draws) io.QueueRandom(r);
        // Emptied just before the call, because the log is compared as a whole below and must hold
        // this question's entries only.
        io.log.clear();
        DrawQuestion(state, io);
        EXPECT_EQ(io.Caption(Command3(0)), c.left) << c.option;
        EXPECT_EQ(io.Caption(Command3(1)), c.right) << c.option;
        EXPECT_EQ(state.correctButton, c.correctButton) << c.option;
        // Exactly two entries, left caption first. A further logged action or the opposite order
        // fails.
        EXPECT_EQ(io.log, (std::vector<std::string>{"caption Command3(0)", "caption Command3(1)"}));
        EXPECT_EQ(io.RandomQueued(), 0U) << c.option;
    }
}

// Two questions in one test with the selection changed between them. The second must come from the
// four digit range, which would fail if the range were remembered from the first question.
TEST_F(Generator, EveryQuestionReadsTheSelectionAnew) {
    Select(0);
    io.QueueRandom({kTop, 0.0});
    DrawQuestion(state, io);
    EXPECT_EQ(io.Caption(Command3(0)), u"２０");

    Select(3);
    // This range uses a kind roll before the two numbers, hence three draws where the range up to
    // 20 needed two.
    io.QueueRandom({Kind(0), 0.0, kTop});
    DrawQuestion(state, io);
    EXPECT_EQ(io.Caption(Command3(0)), u"１０００");
    EXPECT_EQ(io.Caption(Command3(1)), u"９９９９");
    EXPECT_EQ(state.correctButton, 1);
}

// leadPart outlives a question, so a value from a four digit question is still there when the
// range changes. The kinds that make one number ten more or less than the other must neither use
// it nor overwrite it.
TEST_F(Generator, LeadPartOfAnEarlierQuestionChangesNothing) {
    // Kind 9 takes 752 as the shared leading digits, and the last two draws add the units 0 and 9,
    // giving 7520 and 7529.
    io.QueueRandom({Kind(9), R(752, 900, 100), 0.0, kTop});
    DrawNumbers(RangeFourDigit, state, io);
    // Stops the test if the stale value is not in place, since the loop below would then prove
    // nothing.
    ASSERT_EQ(state.leadPart, kOtherLead);
    io.SeedFallback(7);
    for (int kind = 1; kind <= 4; ++kind) {
        for (int i = 0; i < 500; ++i) {
            // Only the kind is scripted. The draw for the number itself comes from the seeded
            // fallback, so the run varies in its numbers but is the same each time.
            io.QueueRandom(Kind(kind));
            const NumberPair p = DrawNumbers(RangeUpTo100, state, io);
            EXPECT_EQ(std::abs(p.a - p.b), 10) << kind;
            EXPECT_GE(std::min(p.a, p.b), 10) << kind;
            EXPECT_LE(std::max(p.a, p.b), 100) << kind;
        }
    }
    EXPECT_EQ(state.leadPart, kOtherLead);
}

// --- long runs of the fallback generator -------------------------------------

struct RangeBounds {
    NumberRange range;
    // Both ends are inclusive, and both must turn up in a long run.
    int low, high;
};
// Must stay in the order of NumberRange, because EveryKindKeepsItsShapeAndSide uses the enum value
// as the index.
constexpr RangeBounds kBounds[] = {
    {RangeUpTo20, 0, 20},       {RangeUpTo100, 10, 100},     {RangeThreeDigit, 100, 999},
    {RangeFourDigit, 1000, 9999}, {RangeUpTo5, 1, 5},        {RangeUpTo10, 1, 10},
};

// Nothing is scripted here, so kinds come up at random too. Even the widest range, 9000 values,
// gets 400,000 numbers from 200,000 pairs, about 44 for each value on average, so a value never
// seen points to a rule that cannot reach it.
TEST_F(Generator, ManyDrawsReachEveryValueAndBalanceTheSides) {
    constexpr int kDraws = 200'000;
    io.SeedFallback(20240601);
    for (const RangeBounds& r : kBounds) {
        // Indexed by the number itself, hence the size high + 1. Entries below low stay unused and
        // are not looked at.
        std::vector<bool> seen(static_cast<std::size_t>(r.high + 1), false);
        int leftBigger = 0;
        int faults = 0;
        for (int i = 0; i < kDraws; ++i) {
            const NumberPair p = DrawNumbers(r.range, state, io);
            const bool inside = p.a >= r.low && p.a <= r.high && p.b >= r.low && p.b <= r.high;
            // Has to come before the marking below: a number outside the range could index past
            // the end of seen. Faults are counted, not reported one by one, to keep a failure to a
            // single line.
            if (!inside || p.a == p.b) {
                ++faults;
                continue;
            }
            seen[static_cast<std::size_t>(p.a)] = seen[static_cast<std::size_t>(p.b)] = true;
            if (p.a > p.b) ++leftBigger;
        }
        EXPECT_EQ(faults, 0) << r.low << ".." << r.high;
        int unseen = 0;
        for (int v = r.low; v <= r.high; ++v) unseen += seen[static_cast<std::size_t>(v)] ? 0 : 1;
        EXPECT_EQ(unseen, 0) << r.low << ".." << r.high;
        // The one-sided kinds cancel out. Up to 100, kinds 1, 2 and 9 favour the right and 3, 4
        // and 8 the left, while the others are even, so the share should be near 50. Chance alone
        // moves it by about 0.1 points, far inside the limits.
        const double share = 100.0 * leftBigger / kDraws;
        EXPECT_GT(share, 47.0) << r.low << ".." << r.high;
        EXPECT_LT(share, 53.0) << r.low << ".." << r.high;
    }
}

// Either stands for a pair drawn without a preferred side, which is checked as a share near one
// half.
enum class Side { Left, Right, Either };

struct KindCase {
    NumberRange range;
    int kind;
    Side bigger;
    int step;       // b - a for the kinds that make one number from the other
    int leadScale;  // 10, 100 or 1000: both numbers share n / leadScale; 0: no lead
};

// Fixes the kind and lets the remaining draws run free, so each row tests one rule over its whole
// span. The ranges up to 5, 10 and 20 have no rows because their scripts show no kind roll.
TEST_F(Generator, EveryKindKeepsItsShapeAndSide) {
    const KindCase cases[] = {
        {RangeUpTo100, 0, Side::Either, 0, 0},      {RangeUpTo100, 1, Side::Right, 10, 0},
        {RangeUpTo100, 2, Side::Right, 10, 0},      {RangeUpTo100, 3, Side::Left, -10, 0},
        {RangeUpTo100, 4, Side::Left, -10, 0},      {RangeUpTo100, 5, Side::Either, 0, 10},
        {RangeUpTo100, 6, Side::Either, 0, 10},     {RangeUpTo100, 7, Side::Either, 0, 10},
        {RangeUpTo100, 8, Side::Left, -1, 0},       {RangeUpTo100, 9, Side::Right, 1, 0},
        {RangeThreeDigit, 0, Side::Either, 0, 0},   {RangeThreeDigit, 1, Side::Either, 0, 0},
        {RangeThreeDigit, 2, Side::Right, 100, 0},  {RangeThreeDigit, 3, Side::Left, -100, 0},
        {RangeThreeDigit, 4, Side::Either, 0, 100}, {RangeThreeDigit, 5, Side::Either, 0, 100},
        {RangeThreeDigit, 6, Side::Either, 0, 100}, {RangeThreeDigit, 7, Side::Either, 0, 10},
        {RangeThreeDigit, 8, Side::Either, 0, 10},  {RangeThreeDigit, 9, Side::Either, 0, 10},
        {RangeFourDigit, 0, Side::Either, 0, 0},    {RangeFourDigit, 1, Side::Either, 0, 0},
        {RangeFourDigit, 2, Side::Right, 1000, 0},  {RangeFourDigit, 3, Side::Left, -1000, 0},
        {RangeFourDigit, 4, Side::Either, 0, 1000}, {RangeFourDigit, 5, Side::Either, 0, 1000},
        {RangeFourDigit, 6, Side::Either, 0, 100},  {RangeFourDigit, 7, Side::Either, 0, 100},
        {RangeFourDigit, 8, Side::Either, 0, 10},   {RangeFourDigit, 9, Side::Either, 0, 10},
    };
    constexpr int kDraws = 20'000;
    io.SeedFallback(99);
    for (const KindCase& c : cases) {
        const RangeBounds& r = kBounds[static_cast<int>(c.range)];
        int faults = 0;
        int leftBigger = 0;
        for (int i = 0; i < kDraws; ++i) {
            // Set again before every draw, since a same-leading-digits kind overwrites it. A kind
            // without a lead must leave it as it is.
            state.leadPart = kOtherLead;
            io.QueueRandom(Kind(c.kind));
            const NumberPair p = DrawNumbers(c.range, state, io);
            bool ok = p.a != p.b && std::min(p.a, p.b) >= r.low && std::max(p.a, p.b) <= r.high;
            // The step is signed: 318 and 218 give -100, which also fixes the left as the bigger
            // side.
            if (c.step != 0) ok = ok && p.b - p.a == c.step;
            if (c.leadScale != 0) {
                // Integer division drops the free digits: 7523 / 10 and 7528 / 10 are both 752,
                // and leadPart must be 752 as well. Leads stay below 1000, so the float comparison
                // is exact.
                ok = ok && p.a / c.leadScale == p.b / c.leadScale &&
                     static_cast<float>(p.a / c.leadScale) == state.leadPart;
            } else {
                ok = ok && state.leadPart == kOtherLead;
            }
            // Same tens digit: the units digit is never 0. A multiple of ten
            // next to the number below it: the multiple is the bigger one.
            if (c.range == RangeUpTo100 && c.leadScale == 10) ok = ok && p.a % 10 != 0 && p.b % 10 != 0;
            if (c.range == RangeUpTo100 && std::abs(c.step) == 1) ok = ok && std::max(p.a, p.b) % 10 == 0;
            faults += ok ? 0 : 1;
            if (p.a > p.b) ++leftBigger;
        }
        const double share = 100.0 * leftBigger / kDraws;
        EXPECT_EQ(faults, 0) << "range " << static_cast<int>(c.range) << " kind " << c.kind;
        // One-sided kinds allow no exception, so the count itself is compared. A tie would not
        // count as left bigger, but it is already a fault above.
        switch (c.bigger) {
            case Side::Left: EXPECT_EQ(leftBigger, kDraws) << c.kind; break;
            case Side::Right: EXPECT_EQ(leftBigger, 0) << c.kind; break;
            case Side::Either:
                // With 20,000 fair draws the share strays by about 0.35 points, so three points
                // either way leaves ample room. The seed is fixed, so the result does not change
                // from run to run.
                EXPECT_GT(share, 47.0) << "range " << static_cast<int>(c.range) << " kind " << c.kind;
                EXPECT_LT(share, 53.0) << "range " << static_cast<int>(c.range) << " kind " << c.kind;
                break;
        }
    }
}

}  // namespace
}  // namespace drill::testing
