// A whole game by keyboard, as a child who cannot use a mouse plays it:
// Space on the start button, the focus on the left answer at each question,
// 1 and 2 (the top row or the keypad) answering as the clicks do, the
// arrows never leaving the two answers, Shift+Tab never reaching the quit
// button during a game; and the Tab order that leads there. The narrow
// window hides the record panel behind its right edge: Tab never lands on
// the erase button there, and a focus it holds moves on when the window
// narrows; outside the narrow window the controls stay readable by
// assistive technology.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <vector>

#include "engine/texts.h"
#include "tests/window/gui_child.h"
#include "tests/window/gui_harness.h"

namespace drill::gui {
namespace {

// More Tab presses than the window has controls: the walk goes round once.
constexpr int kTabPresses = 20;
constexpr int kNarrowClientWidth = 671;
constexpr int kWideClientWidth = 925;

class Keyboard : public WindowTest {
protected:
    void SetUp() override {
        form = OpenWindow(folder.Path());
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QWidget* W(ControlId id) const { return form->Control(id); }

    // A key pressed and let go where the keyboard's focus is, as a real
    // key arrives.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : form.get(), static_cast<Qt::Key>(key), modifiers);
    }

    // The controls Tab visits from the start button, in order, once round.
    std::vector<QWidget*> TabWalk() {
        W(Of(Name::Command1))->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> seen{QApplication::focusWidget()};
        for (int i = 0; i < kTabPresses; ++i) {
            Key(Qt::Key_Tab);
            if (QApplication::focusWidget() == seen.front()) break;
            seen.push_back(QApplication::focusWidget());
        }
        return seen;
    }

    void ToggleRecordPanel() { qobject_cast<QAbstractButton*>(W(Of(Name::Check1)))->click(); }

    std::unique_ptr<Form1> form;
};

using FocusAndWidth = Keyboard;

TEST_F(Keyboard, TabGoesFromStartToTheAnswersAndEndsAtQuit) {
    ToggleRecordPanel();  // the wide window: けす takes Tab too
    // Of the option buttons, Tab enters the group at the selected one.
    EXPECT_EQ(TabWalk(), (std::vector<QWidget*>{W(Of(Name::Command1)), W(Command3(0)), W(Command3(1)),
                                                W(Of(Name::Check1)), W(Option1(0)), W(Of(Name::Command6)),
                                                W(Of(Name::Command2)), W(Of(Name::Command5))}));
    EXPECT_EQ(W(Of(Name::Command4))->focusPolicy(), Qt::NoFocus);  // the stopwatch
}

struct AnswerKey {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
};

// Every question is answered by a key: the bigger number's, but for the
// third, which gets the smaller one's. The keys come from the top row or,
// in the second case, the keypad.
class KeyboardGame : public Keyboard, public ::testing::WithParamInterface<bool> {};

TEST_P(KeyboardGame, KeysOneAndTwoAnswerAndTheFocusWaitsOnTheLeftAnswer) {
    const Qt::KeyboardModifiers keypad = GetParam() ? Qt::KeypadModifier : Qt::NoModifier;
    ScriptedChild child(*form);
    child.answerFor = [](int) { return Answer::None; };  // the keys below answer
    std::vector<QWidget*> focusAtQuestion;
    child.onQuestion = [&](int i) {
        focusAtQuestion.push_back(QApplication::focusWidget());
        const Question& q = child.Questions().back();
        const int button = i == 2 ? 1 - q.Bigger() : q.Bigger();
        Key(button == 0 ? Qt::Key_1 : Qt::Key_2, keypad);
    };
    ASSERT_EQ(QApplication::focusWidget(), W(Of(Name::Command1)));
    Key(Qt::Key_Space);  // the game runs inside the key's press of the start button

    ASSERT_EQ(child.Verdicts().size(), 10U);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(focusAtQuestion[i], W(Command3(0)));
        EXPECT_EQ(child.Verdicts()[i].circle, i != 2);
        EXPECT_EQ(child.Verdicts()[i].cross, i == 2);
    }
    EXPECT_EQ(Caption(*form, Of(Name::Label7)),
              Q(texts::kScorePrefix) + QStringLiteral(" 90") + Q(texts::kScoreSuffix));
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyboardGame, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Keypad" : "TopRow"; });

// Outside a game, as a click there, a key records the answer and shows nothing.
TEST_F(Keyboard, AnAnswerKeyOutsideAGameDoesWhatAClickDoes) {
    const AnswerKey keys[] = {{"1", Qt::Key_1, Qt::NoModifier},
                              {"2", Qt::Key_2, Qt::NoModifier},
                              {"keypad 1", Qt::Key_1, Qt::KeypadModifier},
                              {"keypad 2", Qt::Key_2, Qt::KeypadModifier}};
    for (const AnswerKey& k : keys) {
        SCOPED_TRACE(k.name);
        const int button = k.key == Qt::Key_1 ? 0 : 1;
        Click(*form, Command3(1 - button));  // the other button's click first
        ASSERT_EQ(form->State().pickedButton, 1 - button);
        Key(k.key, k.modifiers);
        EXPECT_EQ(form->State().pickedButton, button);
        EXPECT_EQ(form->State().answered, 1);
        EXPECT_EQ(Caption(*form, Command3(0)), Q(u"１２"));
        EXPECT_EQ(Caption(*form, Command3(1)), Q(u"　９"));
        EXPECT_EQ(BackColor(*form, Command3(button)), ColorReady);
        EXPECT_FALSE(Shown(*form, Of(Name::Line5)));
    }
}

TEST_F(Keyboard, DuringAGameTheArrowsAndShiftTabStayOnTheAnswers) {
    ScriptedChild child(*form);
    child.answerFor = [](int i) { return i == 0 ? Answer::None : Answer::Bigger; };
    std::vector<QWidget*> seen;
    child.onQuestion = [&](int i) {
        if (i != 0) return;
        Key(Qt::Key_Tab, Qt::ShiftModifier);  // the start button is disabled behind it
        seen.push_back(QApplication::focusWidget());
        for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
            Key(key);
            seen.push_back(QApplication::focusWidget());
        }
        Key(Qt::Key_Space);  // answers the right button, which has the focus
    };
    Key(Qt::Key_Space);

    EXPECT_EQ(seen, (std::vector<QWidget*>{W(Command3(0)), W(Command3(1)), W(Command3(0)), W(Command3(1)),
                                           W(Command3(0)), W(Command3(1))}));
    ASSERT_EQ(child.Verdicts().size(), 10U);
    EXPECT_EQ(child.Verdicts()[0].circle, child.Questions()[0].Bigger() == 1);
}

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
