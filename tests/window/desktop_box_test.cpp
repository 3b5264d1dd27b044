// The erase question box in a real X window, under whichever desktop's Qt
// theme the environment picks (desktop_tests.cmake runs this once per
// desktop): the program's own button texts, OK left of キャンセル, キャンセル
// the default, and on the X window exactly the title the program gave it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/texts.h"
#include "tests/window/gui_harness.h"
#include "window/window_program.h"

namespace drill::gui {
namespace {

constexpr int kXpropWaitMs = 10000;

std::string Utf8(const QString& s) { return s.toStdString(); }
std::string Utf8(std::u16string_view s) { return Utf8(Q(s)); }

// The title as the X server holds it. Qt's xcb windows may add to the title
// they were given, and windowTitle() still shows the title given.
std::string NetWmName(QWidget& window) {
    QGuiApplication::sync();  // our own property change reaches the server first
    QProcess xprop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));  // UTF-8 out, unescaped
    xprop.setProcessEnvironment(environment);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-notype"), QStringLiteral("-id"),
                                          QString::number(window.winId()), QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(kXpropWaitMs) || xprop.exitCode() != 0) {
        return "(xprop failed: " + xprop.readAllStandardError().toStdString() + ")";
    }
    // _NET_WM_NAME = "title"
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype open = line.indexOf(u'"');
    if (open < 0 || line.size() < open + 2 || !line.endsWith(u'"')) return Utf8(line);
    return Utf8(line.mid(open + 1, line.size() - open - 2));
}

struct BoxSeen {
    bool opened = false;
    std::vector<std::string> buttonsLeftToRight;
    std::string defaultButton;
    std::string title;
};

BoxSeen Look(QMessageBox& box) {
    BoxSeen seen;
    seen.opened = true;
    // Mapped, so that the buttons stand where the box is seen.
    static_cast<void>(QTest::qWaitForWindowExposed(&box));
    QList<QAbstractButton*> buttons = box.buttons();
    std::sort(buttons.begin(), buttons.end(), [&box](const QAbstractButton* a, const QAbstractButton* b) {
        return a->mapTo(&box, QPoint()).x() < b->mapTo(&box, QPoint()).x();
    });
    for (const QAbstractButton* b : buttons) seen.buttonsLeftToRight.push_back(Utf8(b->text()));
    if (const QAbstractButton* d = box.defaultButton()) seen.defaultButton = Utf8(d->text());
    seen.title = NetWmName(box);
    return seen;
}


class DesktopBox : public WindowTest {};

TEST_F(DesktopBox, ShowsOkThenCancelUnderItsOwnTitle) {
    const std::vector<std::uint8_t> before = RecordOf("2024/05/01", 95);
    auto form = OpenWithRecordPanel(before);

    BoxSeen seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen = Look(*box);
        ClickBoxButton(*box, QMessageBox::RejectRole);
    });
    Click(*form, Of(Name::Command2));  // returns when the box has closed

    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.buttonsLeftToRight,
              (std::vector<std::string>{Utf8(texts::kBoxOk), Utf8(texts::kBoxCancel)}));
    EXPECT_EQ(seen.defaultButton, Utf8(texts::kBoxCancel));
    EXPECT_EQ(seen.title, Utf8(texts::kEraseTitle));
    EXPECT_EQ(ReadBytes(RecordFile()), before);
}

}  // namespace
}  // namespace drill::gui

// Set up as the program's own main sets up, names included: they are what
// Qt may add to a window's title.
int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    drill::WindowProgram program(argc, argv);
    return RUN_ALL_TESTS();
}
