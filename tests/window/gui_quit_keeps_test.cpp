// A best time on the screen reaches the file at every way out of the real
// window, while another process holds the file's lock: the quit button,
// the window's close and SIGTERM (a logout). A lock let go 0.3 s after the
// quit lets the waiting write through; one never let go gives it up after
// a second, with a line on standard error. Each way runs in a child
// process of its own (a death test); an erase is the waiting write, since
// it needs no whole game.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/window/gui_harness.h"

namespace drill::gui {
namespace {

constexpr const char* kFolderVariable = "DRILL_GUI_QUIT_FOLDER";
constexpr const char* kQuitMarker = "quitting";
constexpr auto kLetGoAfter = std::chrono::milliseconds(300);
// Far more than the second the quit waits: only against blocking.
constexpr auto kBound = std::chrono::seconds(10);

enum class Way { QuitButton, CloseWindow, Terminate };

struct QuitCase {
    const char* name;
    Way way;
    bool letGo;  // the other process lets go of its lock 0.3 s after the quit
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

TempFolder FolderForThisProcess() {
    if (const char* inherited = std::getenv(kFolderVariable)) return TempFolder(inherited);
    return TempFolder();
}

// Another process with the file's write lock. It lets go 0.3 s after the
// quit marker appears beside the file, or never; the test ends it.
class LockUntilQuit {
public:
    LockUntilQuit(const std::filesystem::path& file, bool letGo) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) ::_exit(1);
            char c = 'r';
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            const std::filesystem::path marker = file.parent_path() / kQuitMarker;
            for (;;) {
                if (letGo && std::filesystem::exists(marker)) {
                    std::this_thread::sleep_for(kLetGoAfter);
                    ::_exit(0);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        ::close(ready[1]);
        char c = 0;
        held_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~LockUntilQuit() {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    LockUntilQuit(const LockUntilQuit&) = delete;
    LockUntilQuit& operator=(const LockUntilQuit&) = delete;
    bool Held() const { return held_; }

private:
    pid_t child_ = -1;
    bool held_ = false;
};

// Runs in the child: an erase that finds the lock busy, then the way out.
void EraseThenLeave(const std::filesystem::path& folder, Way way) {
    auto form = OpenWindow(folder);
    Click(*form, Of(Name::Check1));
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ClickBoxButton(*box, QMessageBox::AcceptRole);
        }
    });
    Click(*form, Of(Name::Command2));
    if (Caption(*form, Of(Name::jikan)) != "3:00") std::_Exit(3);
    WriteBytes(folder / kQuitMarker, {});
    switch (way) {
        case Way::QuitButton: Click(*form, Of(Name::Command5)); break;
        case Way::CloseWindow: form->close(); break;
        case Way::Terminate: ::kill(::getpid(), SIGTERM); break;
    }
    // The signal is handled on the main loop, as any event.
    QTest::qWait(static_cast<int>(std::chrono::milliseconds(kBound).count()));
    std::_Exit(4);  // the program did not end
}

class QuitWithAnEraseWaiting : public ::testing::TestWithParam<QuitCase> {
protected:
    TempFolder folder = FolderForThisProcess();
    void SetUp() override { setenv(kFolderVariable, folder.Path().c_str(), 1); }
    void TearDown() override { unsetenv(kFolderVariable); }
};

TEST_P(QuitWithAnEraseWaiting, EndsWithCodeZeroAndKeepsItIfTheLockIsLetGoWithinASecond) {
    const QuitCase& c = GetParam();
    const std::vector<std::uint8_t> before = RecordOf("2024/05/01", 30);
    const bool inChild = std::getenv("DRILL_GUI_QUIT_CHILD") != nullptr;
    std::optional<LockUntilQuit> other;
    if (!inChild) {
        WriteBytes(RecordPath(folder.Path()), before);
        other.emplace(RecordPath(folder.Path()), c.letGo);
        ASSERT_TRUE(other->Held());
        setenv("DRILL_GUI_QUIT_CHILD", "1", 1);
    }
    const auto start = std::chrono::steady_clock::now();
    const ::testing::Matcher<const std::string&> said =
        c.letGo ? ::testing::Matcher<const std::string&>(::testing::Not(::testing::HasSubstr("is not kept")))
                : ::testing::HasSubstr("the erase of the best time is not kept");
    EXPECT_EXIT(EraseThenLeave(folder.Path(), c.way), ::testing::ExitedWithCode(0), said);
    unsetenv("DRILL_GUI_QUIT_CHILD");
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
    EXPECT_EQ(ReadBytes(RecordPath(folder.Path())), c.letGo ? kErasedRecordBytes : before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuitWithAnEraseWaiting,
    ::testing::Values(QuitCase{"QuitButtonLockLetGo", Way::QuitButton, true},
                      QuitCase{"QuitButtonLockKept", Way::QuitButton, false},
                      QuitCase{"CloseLockLetGo", Way::CloseWindow, true},
                      QuitCase{"CloseLockKept", Way::CloseWindow, false},
                      QuitCase{"TerminateLockLetGo", Way::Terminate, true},
                      QuitCase{"TerminateLockKept", Way::Terminate, false}),
    CaseName());

}  // namespace
}  // namespace drill::gui
