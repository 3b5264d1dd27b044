// The keyboard focus as a child with low vision sees it: once a key has
// been pressed, a frame at least 2 px thick that stands out at least 3:1
// from whatever it lies on; before any key, the thin dotted line of old.
// Read from what each control paints with and without the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>

#include "tests/window/gui_harness.h"

namespace drill::gui {
namespace {

// WCAG's relative luminance and contrast ratio.
double Luminance(QRgb p) {
    auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(p)) + 0.7152 * channel(qGreen(p)) + 0.0722 * channel(qBlue(p));
}
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the focus added to a control's picture.
struct FocusMark {
    int rowRun = 0;     // changed pixels in a row from the mark's left edge, through its middle
    int columnRun = 0;  // the same in a column from its top edge
    double leastContrast = 0;  // of a changed pixel against what it covers
};

FocusMark Compare(const QImage& plain, const QImage& focused) {
    QRect changed;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) != focused.pixel(x, y)) changed |= QRect(x, y, 1, 1);
        }
    }
    FocusMark m;
    if (changed.isEmpty()) return m;
    auto differs = [&](int x, int y) { return plain.pixel(x, y) != focused.pixel(x, y); };
    const QPoint mid = changed.center();
    while (changed.left() + m.rowRun <= changed.right() && differs(changed.left() + m.rowRun, mid.y())) ++m.rowRun;
    while (changed.top() + m.columnRun <= changed.bottom() && differs(mid.x(), changed.top() + m.columnRun)) {
        ++m.columnRun;
    }
    m.leastContrast = 1e9;
    for (int y = changed.top(); y <= changed.bottom(); ++y) {
        for (int x = changed.left(); x <= changed.right(); ++x) {
            if (differs(x, y)) m.leastContrast = std::min(m.leastContrast, Contrast(plain.pixel(x, y), focused.pixel(x, y)));
        }
    }
    return m;
}

class FocusFrame : public WindowTest {
protected:
    void SetUp() override {
        form = OpenWindow(folder.Path());
        Click(*form, Of(Name::Check1));  // the wide window, the erase button in it
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The control painted without the focus (it rests on a control that
    // is not looked at), then with it.
    FocusMark MarkOf(ControlId id) {
        QWidget* w = form->Control(id);
        QWidget* elsewhere = form->Control(id == Of(Name::Command5) ? Of(Name::Command6) : Of(Name::Command5));
        elsewhere->setFocus(Qt::OtherFocusReason);
        Settle();
        const QImage plain = w->grab().toImage();
        w->setFocus(Qt::OtherFocusReason);
        Settle();
        return Compare(plain, w->grab().toImage());
    }

    std::unique_ptr<Form1> form;
};

TEST_F(FocusFrame, BeforeAnyKeyTheFocusIsTheThinLineOfOld) {
    const FocusMark m = MarkOf(Command3(0));
    EXPECT_EQ(m.rowRun, 1);
    EXPECT_EQ(m.columnRun, 1);
}

struct Face {
    const char* name;
    ControlId id;
};
void PrintTo(const Face& f, std::ostream* os) { *os << f.name; }

class FocusFrameAfterAKey : public FocusFrame, public ::testing::WithParamInterface<Face> {};

TEST_P(FocusFrameAfterAKey, IsAtLeastTwoPixelsThickAndStandsOutThreeToOne) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const FocusMark m = MarkOf(GetParam().id);
    EXPECT_GE(m.rowRun, 2);
    EXPECT_GE(m.columnRun, 2);
    EXPECT_GE(m.leastContrast, 3.0);
}

// Each face or background the focus can lie on.
INSTANTIATE_TEST_SUITE_P(Faces, FocusFrameAfterAKey,
                         ::testing::Values(Face{"YellowAnswer", Command3(0)}, Face{"OrangeStart", Of(Name::Command1)},
                                           Face{"PinkQuit", Of(Name::Command5)},
                                           Face{"CyanHint", Of(Name::Command6)},
                                           Face{"OrangeErase", Of(Name::Command2)},
                                           Face{"GreenCheckBox", Of(Name::Check1)},
                                           Face{"GreenRange", Option1(0)}),
                         CaseName());

}  // namespace
}  // namespace drill::gui
