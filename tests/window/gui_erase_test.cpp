// The erase button's question box, answered with OK, Cancel, Escape or the
// title bar's close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "engine/texts.h"
#include "tests/window/gui_harness.h"

namespace drill::gui {
namespace {

enum class Reply { Ok, Cancel, Escape, Close };

struct EraseCase {
    const char* name;
    Reply reply;
    bool erases;
};
// GoogleTest prints the parameter through this; without it, a failure would show the struct's raw
// bytes.
void PrintTo(const EraseCase& c, std::ostream* os) { *os << c.name; }

struct ButtonSeen {
    QString text;
    QMessageBox::ButtonRole role;
    // Lets EXPECT_EQ compare whole vectors, so text, role and order are checked in one step.
    bool operator==(const ButtonSeen&) const = default;
};
void PrintTo(const ButtonSeen& b, std::ostream* os) {
    *os << b.text.toStdString() << " (role " << b.role << ")";
}

// Filled while the box is open, because the assertions run after it has closed. opened stays false
// if no message box was found.
struct BoxSeen {
    bool opened = false;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<ButtonSeen> buttonsLeftToRight;
    QString defaultButton;
};

QAbstractButton* ButtonReading(const QMessageBox& box, std::u16string_view text) {
    for (QAbstractButton* b : box.buttons()) {
        if (b->text() == Q(text)) return b;
    }
    return nullptr;
}

BoxSeen Look(const QMessageBox& box) {
    BoxSeen seen{true, box.text(), box.windowTitle(), box.icon(), {}, {}};
    QList<QAbstractButton*> buttons = box.buttons();
    // A button's own x is relative to its direct parent, so both are mapped into the box first.
    // Sorting by that gives the order on screen, whatever order buttons() returns.
    std::sort(buttons.begin(), buttons.end(), [&box](const QAbstractButton* a, const QAbstractButton* b) {
        return a->mapTo(&box, QPoint()).x() < b->mapTo(&box, QPoint()).x();
    });
    for (QAbstractButton* b : buttons) seen.buttonsLeftToRight.push_back({b->text(), box.buttonRole(b)});
    if (const QAbstractButton* d = box.defaultButton()) seen.defaultButton = d->text();
    return seen;
}

// Answers the modal box as the user would: a click on a button at its
// place in the box, the Escape key, or closing the window, which goes
// through the platform window as the title bar's close does.
void Answer(QMessageBox& box, Reply reply) {
    // Escape and Close go through windowHandle(), which is null until the box has a native window,
    // so the box must be showing by now.
    switch (reply) {
    case Reply::Escape:
        QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
        return;
    case Reply::Close:
        box.windowHandle()->close();
        return;
    case Reply::Ok:
    case Reply::Cancel:
        break;
    }
    QAbstractButton* b = ButtonReading(box, reply == Reply::Ok ? texts::kBoxOk : texts::kBoxCancel);
    if (b == nullptr) {
        box.reject();  // the test fails on the buttons it saw, and ends
        return;
    }
    // The centre is in the button's own coordinates, while the click is aimed within the box,
    // hence the mapping.
    ClickAt(box, b->mapTo(&box, b->rect().center()));
}

class Erase : public WindowTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(Erase, AsksAndResetsTheBestRecordOnlyOnOk) {
    // 95 seconds reads as 1:35, which differs from the 3:00 of an erased record, so a reset shows
    // in the label.
    const std::vector<std::uint8_t> before = RecordOf("2024/05/01", 95);
    WriteBytes(RecordFile(), before);
    auto form = OpenWindow(folder.Path());
    ASSERT_EQ(Caption(*form, Of(Name::jikan)), "1:35");
    const QString dateBefore = Caption(*form, Of(Name::namae));
    Click(*form, Of(Name::Check1));  // the erase button lies in the record panel

    BoxSeen seen;
    // Queued before the click, because Click does not return while the box is open; the timer then
    // fires from the box's own event loop. Capturing seen by reference works since this function
    // is still inside Click at that point.
    QTimer::singleShot(0, [&seen, reply = GetParam().reply] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen = Look(*box);
        Answer(*box, reply);
    });
    Click(*form, Of(Name::Command2));  // returns when the box has closed

    // Stops here if no box came up, as the checks below would only compare empty values.
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.text, Q(texts::kEraseQuestion));
    EXPECT_EQ(seen.title, Q(texts::kEraseTitle));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttonsLeftToRight,
              (std::vector<ButtonSeen>{{Q(texts::kBoxOk), QMessageBox::AcceptRole},
                                       {Q(texts::kBoxCancel), QMessageBox::RejectRole}}));
    EXPECT_EQ(seen.defaultButton, Q(texts::kBoxCancel));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    if (GetParam().erases) {
        EXPECT_EQ(ReadBytes(RecordFile()), kErasedRecordBytes);
        EXPECT_EQ(Caption(*form, Of(Name::jikan)), "3:00");
        EXPECT_EQ(Caption(*form, Of(Name::namae)), Q(texts::kErasedDate));
    } else {
        // Any reply but OK must leave the file the same byte for byte, not just the time on show.
        EXPECT_EQ(ReadBytes(RecordFile()), before);
        EXPECT_EQ(Caption(*form, Of(Name::jikan)), "1:35");
        EXPECT_EQ(Caption(*form, Of(Name::namae)), dateBefore);
    }
}

// Escape and Close are expected to end like Cancel, with nothing erased.
INSTANTIATE_TEST_SUITE_P(Replies, Erase,
                         ::testing::Values(EraseCase{"Ok", Reply::Ok, true},
                                           EraseCase{"Cancel", Reply::Cancel, false},
                                           EraseCase{"Escape", Reply::Escape, false},
                                           EraseCase{"Close", Reply::Close, false}),
                         CaseName());

}  // namespace
}  // namespace drill::gui
