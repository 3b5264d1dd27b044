// The commands outside a game, run through the test double's clicks.
#include <gtest/gtest.h>

#include "engine/window_widths.h"
#include "tests/core/record_folder.h"
#include "tests/support/fake_services.h"

namespace drill::testing {
namespace {

class SideCommands : public ::testing::Test {
protected:
    DrillState state;
    FakeServices io{state};
};

struct SampleCase {
    int range;
    std::u16string left, right;
};

TEST_F(SideCommands, EveryRangeShowsItsSamplePairOnYellow) {
    const SampleCase cases[] = {
        {0, u"１２", u"　９"},   {1, u"７２", u"５６"},     {2, u"２３５", u"２１８"},
        {3, u"７５０５", u"７６９５"}, {4, u"２", u"５"}, {5, u"３", u"９"},
    };
    for (const auto& c : cases) {
        // Two other colours first, so that the ready colour found below must have been set by this
        // click.
        io.SetBackColor(Command3(0), ColorRight);
        io.SetBackColor(Command3(1), ColorWrong);
        io.Click(Option1(c.range));
        EXPECT_TRUE(io.IsSelected(Option1(c.range)));
        EXPECT_EQ(io.Caption(Command3(0)), c.left) << c.range;
        EXPECT_EQ(io.Caption(Command3(1)), c.right) << c.range;
        EXPECT_EQ(io.View(Command3(0)).back, ColorReady);
        EXPECT_EQ(io.View(Command3(1)).back, ColorReady);
    }
}

// The question label, a line and the correct answer get values of their own first, and the whole
// log is compared, so a write to another logged control would show up.
TEST_F(SideCommands, SampleDisplayTouchesNothingElse) {
    io.SetCaption(Of(Name::Label12), u"（ 3 ）");
    io.SetVisible(Of(Name::Line5), true);
    state.correctButton = 1;
    // The set-up calls above are logged too and have to go before the click.
    io.log.clear();
    io.Click(Option1(3));
    EXPECT_EQ(io.log, (std::vector<std::string>{"back Command3(0)", "back Command3(1)",
                                                "caption Command3(0)", "caption Command3(1)"}));
    EXPECT_EQ(state.correctButton, 1);
}

// The same button does both: the place where the left button stands decides whether it is stacked
// or put back.
TEST_F(SideCommands, HintStacksAndRestoresTheLeftButton) {
    io.Click(Of(Name::Command6));
    EXPECT_EQ(io.Left(Command3(0)), 432);  // stacked above the right answer
    EXPECT_EQ(io.Top(Command3(0)), 220);
    io.Click(Of(Name::Command6));
    EXPECT_EQ(io.Left(Command3(0)), 88);  // back at the left answer's own place
    EXPECT_EQ(io.Top(Command3(0)), 328);
}

TEST_F(SideCommands, HintFromAnyOtherPlaceStacks) {
    // One unit away from the stacked position of 432, so a near miss counts as not stacked.
    io.SetLeft(Command3(0), 431);
    io.SetTop(Command3(0), 5);
    io.Click(Of(Name::Command6));
    EXPECT_EQ(io.Left(Command3(0)), 432);
    EXPECT_EQ(io.Top(Command3(0)), 220);
}

// The first click ticks the box and widens the window, and the second undoes both.
TEST_F(SideCommands, CheckBoxSwitchesTheWidthOnly) {
    io.Click(Of(Name::Check1));
    EXPECT_EQ(io.widthTwips, kWideWidthTwips);
    io.Click(Of(Name::Check1));
    EXPECT_EQ(io.widthTwips, kNarrowWidthTwips);
}

TEST_F(SideCommands, QuitClosesTheFileStopsSoundAndEnds) {
    const RecordFolder folder;
    // Opened first, because otherwise finding the file closed after quitting would prove nothing.
    ASSERT_EQ(io.BestRecordFile().Open(folder.File(), RecordCreate::CreateMissing, std::nullopt).access,
              RecordAccess::ReadWrite);
    // In the fake, ending the program is an exception, so the test process lives on to check what
    // was done before it.
    EXPECT_THROW(io.Click(Of(Name::Command5)), ProgramEnded);
    EXPECT_TRUE(io.ended);
    EXPECT_FALSE(io.recordFileOpen());
    EXPECT_EQ(io.stopSoundCalls, 1);
}

}  // namespace
}  // namespace drill::testing
