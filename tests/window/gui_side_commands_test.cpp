// The commands outside a game, clicked in the real window: the ranges'
// sample pairs, the hint, the record panel and what it makes clickable.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <iterator>

#include "engine/window_widths.h"
#include "tests/window/gui_harness.h"
#include "engine/layout_table.h"

namespace drill::gui {
namespace {

struct SampleCase {
    int range;
    std::u16string_view left, right;
};

constexpr SampleCase kSamples[] = {
    {0, u"１２", u"　９"}, {1, u"７２", u"５６"}, {2, u"２３５", u"２１８"},
    {3, u"７５０５", u"７６９５"}, {4, u"２", u"５"}, {5, u"３", u"９"},
};

class SideCommands : public WindowTest {
protected:
    void SetUp() override { form = OpenWindow(folder.Path()); }
    std::unique_ptr<Form1> form;

    bool Checked(ControlId id) const {
        return qobject_cast<const QAbstractButton*>(form->Control(id))->isChecked();
    }
    QRect Box(ControlId id) const { return form->Control(id)->geometry(); }

    // Clicks the erase button and tells whether its question box opened;
    // a box that opens is answered with Cancel at once.
    bool EraseBoxOpensOnClick() {
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                opened = true;
                box->reject();
            }
        });
        Click(*form, Of(Name::Command2));
        Settle();
        return opened;
    }
};

// (A click on the range already selected is seen in a game, where the
// buttons show something else than its samples.)
TEST_F(SideCommands, EveryRangeShowsItsSamplePair) {
    // Backwards, so that every click changes the range.
    for (auto c = std::rbegin(kSamples); c != std::rend(kSamples); ++c) {
        SCOPED_TRACE(c->range);
        Click(*form, Option1(c->range));
        for (int i = 0; i < kRangeCount; ++i) EXPECT_EQ(Checked(Option1(i)), i == c->range) << i;
        EXPECT_EQ(Caption(*form, Command3(0)), Q(c->left));
        EXPECT_EQ(Caption(*form, Command3(1)), Q(c->right));
        EXPECT_EQ(BackColor(*form, Command3(0)), ColorReady);
        EXPECT_EQ(BackColor(*form, Command3(1)), ColorReady);
    }
}

TEST_F(SideCommands, HintStacksTheLeftButtonOverTheRightOneAndPutsItBack) {
    Click(*form, Of(Name::Command6));
    EXPECT_EQ(Box(Command3(0)), QRect(432, 220, 201, 97));  // stacked above the right answer
    EXPECT_EQ(Box(Command3(0)).left(), Box(Command3(1)).left());
    EXPECT_EQ(Box(Command3(1)).top() - Box(Command3(0)).bottom() - 1, 11);  // gap above the right button

    Click(*form, Of(Name::Command6));
    EXPECT_EQ(Box(Command3(0)), QRect(88, 328, 201, 97));  // back at the left answer's own place
}

TEST_F(SideCommands, CheckBoxWidensToTheRecordPanelAndNarrowsAgain) {
    Click(*form, Of(Name::Check1));
    EXPECT_TRUE(Checked(Of(Name::Check1)));
    EXPECT_EQ(form->width(), layout::ClientWidthForTwips(kWideWidthTwips, kTwipsPerPixel));
    EXPECT_EQ(form->width(), 925);
    EXPECT_EQ(form->height(), 568);
    EXPECT_EQ(form->width() - Box(Of(Name::Command2)).right() - 1, 12);  // the panel's margin

    Click(*form, Of(Name::Check1));
    EXPECT_FALSE(Checked(Of(Name::Check1)));
    EXPECT_EQ(form->width(), 671);
    EXPECT_EQ(form->height(), 568);
}

// An assistive technology's toggle action changes the box's state without a
// click; the panel follows all the same, and a click or an action resizes
// the window once. An option selected through the same action shows its
// sample too.
TEST_F(SideCommands, TheRecordPanelAndTheRangesFollowAnAssistiveTechnology) {
    const auto toggle = [this](ControlId id) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(form->Control(id));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->actionInterface(), nullptr);
        ASSERT_TRUE(a->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    int resizes = 0;
    const EventSpy spy(*form, QEvent::Resize, [&resizes] { ++resizes; });
    const auto expectWidth = [&](int width) {
        QCoreApplication::processEvents();
        EXPECT_EQ(form->width(), width);
        EXPECT_EQ(resizes, 1);
        resizes = 0;
    };
    toggle(Of(Name::Check1));
    EXPECT_TRUE(Checked(Of(Name::Check1)));
    expectWidth(925);
    toggle(Of(Name::Check1));
    EXPECT_FALSE(Checked(Of(Name::Check1)));
    expectWidth(671);
    Click(*form, Of(Name::Check1));
    expectWidth(925);
    Click(*form, Of(Name::Check1));
    expectWidth(671);

    toggle(Option1(3));
    EXPECT_TRUE(Checked(Option1(3)));
    EXPECT_EQ(Caption(*form, Command3(0)), Q(u"７５０５"));
    EXPECT_EQ(Caption(*form, Command3(1)), Q(u"７６９５"));
}

TEST_F(SideCommands, EraseButtonTakesClicksOnlyWhileThePanelShows) {
    EXPECT_GT(AimPoint(*form, Of(Name::Command2)).x(), form->width());
    EXPECT_FALSE(EraseBoxOpensOnClick());

    Click(*form, Of(Name::Check1));
    EXPECT_TRUE(EraseBoxOpensOnClick());

    Click(*form, Of(Name::Check1));
    EXPECT_FALSE(EraseBoxOpensOnClick());
}

}  // namespace
}  // namespace drill::gui
