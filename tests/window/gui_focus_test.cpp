// The keyboard focus and the window's width. The narrow window hides the
// record panel behind its right edge: Tab never lands on the erase button
// there, and a focus it holds moves on when the window narrows. The wide
// window keeps the whole Tab order. Outside the narrow window the controls
// stay readable by assistive technology.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <vector>

#include "tests/window/gui_harness.h"

namespace drill::gui {
namespace {

constexpr int kNarrowClientWidth = 671;
constexpr int kWideClientWidth = 925;
// More Tab presses than the window has controls: the walk goes round once.
constexpr int kTabPresses = 20;

class FocusAndWidth : public WindowTest {
protected:
    void SetUp() override {
        form = OpenWindow(folder.Path());
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QWidget* W(ControlId id) const { return form->Control(id); }

    // The controls Tab visits from the start button, in order, once round.
    std::vector<QWidget*> TabWalk() {
        W(Of(Name::Command1))->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> seen{QApplication::focusWidget()};
        for (int i = 0; i < kTabPresses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == seen.front()) break;
            seen.push_back(QApplication::focusWidget());
        }
        return seen;
    }

    void ToggleRecordPanel() { qobject_cast<QAbstractButton*>(W(Of(Name::Check1)))->click(); }

    std::unique_ptr<Form1> form;
};

TEST_F(FocusAndWidth, NarrowWindowsTabSkipsOnlyTheEraseButton) {
    ASSERT_EQ(form->width(), kNarrowClientWidth);
    QWidget* erase = W(Of(Name::Command2));
    EXPECT_EQ(erase->focusPolicy(), Qt::NoFocus);
    const std::vector<QWidget*> narrow = TabWalk();

    ToggleRecordPanel();
    ASSERT_EQ(form->width(), kWideClientWidth);
    EXPECT_EQ(erase->focusPolicy(), Qt::StrongFocus);
    const std::vector<QWidget*> wide = TabWalk();

    // The wide window's order ends with the erase button, then quit.
    ASSERT_GE(wide.size(), 2U);
    EXPECT_EQ(std::vector<QWidget*>(wide.end() - 2, wide.end()),
              (std::vector<QWidget*>{erase, W(Of(Name::Command5))}));
    std::vector<QWidget*> wideWithoutErase = wide;
    std::erase(wideWithoutErase, erase);
    EXPECT_EQ(narrow, wideWithoutErase);
}

TEST_F(FocusAndWidth, FocusLeavesTheEraseButtonWhenTheWindowNarrows) {
    ToggleRecordPanel();
    QWidget* erase = W(Of(Name::Command2));
    erase->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), erase);

    ToggleRecordPanel();  // a click() that leaves the focus where it is
    ASSERT_EQ(form->width(), kNarrowClientWidth);
    EXPECT_NE(QApplication::focusWidget(), erase);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), form.get());
}

TEST_F(FocusAndWidth, ControlsOutsideTheNarrowWindowStayReadable) {
    ASSERT_EQ(form->width(), kNarrowClientWidth);
    for (ControlId id : {Of(Name::Label2), Of(Name::jikan), Of(Name::Command2)}) {
        QWidget* w = W(id);
        ASSERT_GE(w->x(), kNarrowClientWidth);  // beyond the right edge
        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(seen, nullptr);
        EXPECT_FALSE(seen->state().invisible) << static_cast<int>(id.name);
        EXPECT_EQ(seen->text(QAccessible::Name), Caption(*form, id)) << static_cast<int>(id.name);
    }
}

}  // namespace
}  // namespace drill::gui
