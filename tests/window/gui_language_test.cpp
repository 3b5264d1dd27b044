// Japanese throughout: Qt's own strings come from its Japanese translation
// (loaded as the first question box opens, whatever the desktop's
// language), so the erase box's buttons read OK and キャンセル; and the
// answer marks carry names for assistive technology.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include "tests/window/gui_harness.h"
#include "window/qt_translation.h"

namespace drill::gui {
namespace {

// A button's text as read aloud: without the mnemonic that a platform
// theme may add, "&OK" or "キャンセル(&C)".
QString WithoutMnemonic(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return text.remove(QLatin1Char('&'));
}

TEST(QtTranslation, PlatformThemeStringsAreJapanese) {
    EnsureQtTranslation();
    EXPECT_EQ(WithoutMnemonic(QCoreApplication::translate("QPlatformTheme", "Cancel")),
              Q(u"キャンセル"));
}

using EraseBoxLanguage = WindowTest;

TEST_F(EraseBoxLanguage, ButtonsReadOkAndCancelInJapanese) {
    auto form = OpenWindow(folder.Path());
    Click(*form, Of(Name::Check1));  // the erase button lies in the record panel

    bool opened = false;
    QString ok, cancel;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        opened = true;
        QAbstractButton* cancelButton = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            if (box->buttonRole(b) == QMessageBox::AcceptRole) ok = WithoutMnemonic(b->text());
            if (box->buttonRole(b) == QMessageBox::RejectRole) {
                cancel = WithoutMnemonic(b->text());
                cancelButton = b;
            }
        }
        if (cancelButton != nullptr) {
            cancelButton->click();
        } else {
            box->reject();
        }
    });
    Click(*form, Of(Name::Command2));  // returns when the box has closed

    ASSERT_TRUE(opened);
    EXPECT_EQ(ok, QStringLiteral("OK"));
    EXPECT_EQ(cancel, Q(u"キャンセル"));
}

struct MarkNameCase {
    const char* name;
    ControlId id;
    std::u16string_view accessibleName;
};
void PrintTo(const MarkNameCase& c, std::ostream* os) { *os << c.name; }

class MarkNames : public WindowTest, public ::testing::WithParamInterface<MarkNameCase> {};

TEST_P(MarkNames, AssistiveTechnologyReadsTheMarksName) {
    auto form = OpenWindow(folder.Path());
    QWidget* mark = form->Control(GetParam().id);
    ASSERT_NE(mark, nullptr);
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(mark);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->text(QAccessible::Name), Q(GetParam().accessibleName));
}

INSTANTIATE_TEST_SUITE_P(Marks, MarkNames,
                         ::testing::Values(MarkNameCase{"Circle", Of(Name::Shape1), u"まる"},
                                           MarkNameCase{"FirstStroke", Of(Name::Line5), u"ばつ"},
                                           MarkNameCase{"SecondStroke", Of(Name::Line6), u"ばつ"},
                                           MarkNameCase{"Rule", Of(Name::Line4), u""}),
                         CaseName());

}  // namespace
}  // namespace drill::gui
