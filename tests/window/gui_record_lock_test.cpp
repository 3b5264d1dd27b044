// The real window while another process holds the record file's lock: an
// erase shows at once, the window keeps handling events, and the file takes
// the erase from the main loop's retry timer once the lock is free.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <fcntl.h>

#include "tests/core/lock_holder.h"
#include "tests/window/gui_harness.h"

namespace drill::gui {
namespace {

void AnswerOk() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ClickBoxButton(*box, QMessageBox::AcceptRole);
    }
}

class RecordLock : public WindowTest {};

TEST_F(RecordLock, AnEraseWaitsForItOnTheMainLoopAndNeverHoldsTheWindow) {
    const std::vector<std::uint8_t> before = RecordOf("2024/05/01", 95);
    auto form = OpenWithRecordPanel(before);
    testing::LockHolder other(RecordFile(), F_WRLCK);
    ASSERT_TRUE(other.Held());

    QTimer::singleShot(0, AnswerOk);
    Click(*form, Of(Name::Command2));
    EXPECT_EQ(Caption(*form, Of(Name::jikan)), "3:00");

    bool ownTimerFired = false;
    QTimer::singleShot(0, [&ownTimerFired] { ownTimerFired = true; });
    Settle(300);  // the retry timer fires several times meanwhile
    EXPECT_TRUE(ownTimerFired);
    EXPECT_EQ(ReadBytes(RecordFile()), before);

    other.Release();
    // The next retry writes it; a loaded machine may take a while.
    for (int waited = 0; waited < 5000 && ReadBytes(RecordFile()) != kErasedRecordBytes; waited += 50) Settle(50);
    EXPECT_EQ(ReadBytes(RecordFile()), kErasedRecordBytes);
    EXPECT_EQ(Caption(*form, Of(Name::jikan)), "3:00");
}

}  // namespace
}  // namespace drill::gui
