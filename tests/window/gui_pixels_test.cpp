// What the window paints, read back from a grab of the whole window.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <algorithm>

#include "tests/window/gui_harness.h"
#include "engine/layout_table.h"

namespace drill::gui {
namespace {

Rgb At(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
            static_cast<std::uint8_t>(qBlue(p))};
}

class Pixels : public WindowTest {
protected:
    void SetUp() override { form = OpenWindow(folder.Path()); }
    QImage Grab() {
        Settle();
        return form->grab().toImage();
    }
    QRect Box(ControlId id) const {
        const QWidget* w = form->Control(id);
        return {w->mapTo(form.get(), QPoint(0, 0)), w->size()};
    }
    std::unique_ptr<Form1> form;
};

TEST_F(Pixels, GreenFormYellowFlatAnswerFacesRedCircle) {
    const QImage img = Grab();
    ASSERT_EQ(img.size(), QSize(671, 568));

    // The form's green where no control lies: the corners and the gap
    // below the answer buttons.
    for (const QPoint p : {QPoint(2, 2), QPoint(668, 2), QPoint(2, 465), QPoint(668, 565), QPoint(300, 440)}) {
        EXPECT_EQ(At(img, p.x(), p.y()), layout::kFormBack) << p.x() << "," << p.y();
    }

    // Each answer button's face is one flat yellow between its bevel and its
    // caption: a band across the top and one across the bottom.
    for (const int i : {0, 1}) {
        const QRect b = Box(Command3(i));
        int wrong = 0;
        for (int x = b.left() + 4; x <= b.right() - 4; ++x) {
            for (const int y : {b.top() + 4, b.top() + 8, b.bottom() - 8, b.bottom() - 4}) {
                if (At(img, x, y) != ColorReady) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "Command3(" << i << ")";
    }

    // Shape1's circle: red on its outline at the four ends of the diameters
    // through its centre, green inside.
    const QRect c = Box(Of(Name::Shape1));
    const int d = std::min(c.width(), c.height());
    const QPoint mid(c.left() + c.width() / 2, c.top() + c.height() / 2);
    const int r = d / 2 - 2;  // the middle of a 4 px pen drawn inside the box
    for (const QPoint p : {QPoint(mid.x() - r, mid.y()), QPoint(mid.x() + r, mid.y()),
                           QPoint(mid.x(), mid.y() - r), QPoint(mid.x(), mid.y() + r)}) {
        EXPECT_EQ(At(img, p.x(), p.y()), layout::kRed) << p.x() << "," << p.y();
    }
    EXPECT_EQ(At(img, mid.x(), mid.y()), layout::kFormBack);
}

TEST_F(Pixels, RecordPanelOnlyInTheWideWindow) {
    const QImage narrow = Grab();
    ASSERT_EQ(narrow.width(), 671);  // ends left of the panel's border at x = 672
    for (int y = 0; y < narrow.height(); ++y) {
        ASSERT_EQ(At(narrow, narrow.width() - 1, y), layout::kFormBack) << y;
    }

    Click(*form, Of(Name::Check1));
    const QImage wide = Grab();
    ASSERT_EQ(wide.size(), QSize(925, 568));
    const QRect label2 = Box(Of(Name::Label2));
    EXPECT_EQ(At(wide, label2.left() + 1, label2.top() + 1), layout::kLightGreen);
    EXPECT_EQ(At(wide, 672, 300), layout::kWhite);  // Line4
    const QRect jikan = Box(Of(Name::jikan));
    EXPECT_EQ(At(wide, jikan.left() + 1, jikan.top() + 1), ColorPlain);
    const QRect erase = Box(Of(Name::Command2));
    EXPECT_EQ(At(wide, erase.center().x(), erase.top() + 4), layout::kLightOrange);
}

}  // namespace
}  // namespace drill::gui
