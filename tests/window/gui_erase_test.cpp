// The erase button's question box, answered with OK, Cancel or Escape.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "engine/texts.h"
#include "tests/window/gui_harness.h"

namespace drill::gui {
namespace {

enum class Reply { Ok, Cancel, Escape };

struct EraseCase {
    const char* name;
    Reply reply;
    bool erases;
};
void PrintTo(const EraseCase& c, std::ostream* os) { *os << c.name; }

struct BoxSeen {
    bool opened = false;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool cancelIsDefault = false;
};

// Answers the modal box as the user would: a click on a button at its
// place in the box, or the Escape key.
void Answer(QMessageBox& box, Reply reply) {
    if (reply == Reply::Escape) {
        QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
        return;
    }
    QAbstractButton* b = box.button(reply == Reply::Ok ? QMessageBox::Ok : QMessageBox::Cancel);
    ClickAt(box, b->mapTo(&box, b->rect().center()));
}

class Erase : public WindowTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(Erase, AsksAndResetsTheBestRecordOnlyOnOk) {
    const std::vector<std::uint8_t> before = RecordBytesOf("2024/05/01", 95);
    WriteBytes(RecordFile(), before);
    auto form = OpenWindow(folder.Path());
    ASSERT_EQ(Caption(*form, Of(Name::jikan)), "1:35");
    const QString dateBefore = Caption(*form, Of(Name::namae));
    Click(*form, Of(Name::Check1));  // the erase button lies in the record panel

    BoxSeen seen;
    QTimer::singleShot(0, [&seen, reply = GetParam().reply] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen = {true, box->text(), box->windowTitle(), box->icon(),
                box->defaultButton() == box->button(QMessageBox::Cancel)};
        Answer(*box, reply);
    });
    Click(*form, Of(Name::Command2));  // returns when the box has closed

    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.text, Q(texts::kEraseQuestion));
    EXPECT_EQ(seen.title, Q(texts::kEraseTitle));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_TRUE(seen.cancelIsDefault);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    if (GetParam().erases) {
        EXPECT_EQ(ReadBytes(RecordFile()),
                  (std::vector<std::uint8_t>{0x20, 0x2D, 0x20, 0x2D, 0x20, 0x2D, 0x20, 0x2D, 0x20,
                                             0x20, 0xB4, 0x00}));
        EXPECT_EQ(Caption(*form, Of(Name::jikan)), "3:00");
        EXPECT_EQ(Caption(*form, Of(Name::namae)), Q(texts::kErasedDate));
    } else {
        EXPECT_EQ(ReadBytes(RecordFile()), before);
        EXPECT_EQ(Caption(*form, Of(Name::jikan)), "1:35");
        EXPECT_EQ(Caption(*form, Of(Name::namae)), dateBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, Erase,
                         ::testing::Values(EraseCase{"Ok", Reply::Ok, true},
                                           EraseCase{"Cancel", Reply::Cancel, false},
                                           EraseCase{"Escape", Reply::Escape, false}),
                         CaseName());

}  // namespace
}  // namespace drill::gui
