// Leaving the program in the middle of a game, through the quit button or
// through the window's close path (the path of the title bar's close
// button). Each case runs in a child process of its own, a death test:
// the child builds the real window offscreen, starts a game and, at the
// chosen moment, writes a marker line and leaves. The parent then sees the
// exit code, everything the child printed, and the record file.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "tests/window/gui_child.h"
#include "tests/window/gui_harness.h"

namespace drill::gui {
namespace {

// The child finds the parent's program folder here: a death test's child
// process runs the test again from its start.
constexpr const char* kFolderVariable = "DRILL_GUI_EXIT_FOLDER";
constexpr const char* kMarker = "--- leaving now ---\n";

enum class Way { QuitButton, CloseWindow };
enum class Moment { AnswerWait, PauseAfterAnswer };

struct ExitCase {
    const char* name;
    Way way;
    Moment moment;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

TempFolder FolderForThisProcess() {
    if (const char* inherited = std::getenv(kFolderVariable)) return TempFolder(inherited);
    return TempFolder();
}

class LeaveMidGame : public ::testing::TestWithParam<ExitCase> {
protected:
    TempFolder folder = FolderForThisProcess();
    void SetUp() override { setenv(kFolderVariable, folder.Path().c_str(), 1); }
    void TearDown() override { unsetenv(kFolderVariable); }
};

void Leave(Form1& form, Way way) {
    std::fputs(kMarker, stderr);
    std::fflush(stderr);
    if (way == Way::QuitButton) {
        Click(form, Of(Name::Command5));
    } else {
        form.close();
    }
}

// Runs in the child; returns only if the program failed to end.
void PlayAndLeave(const std::filesystem::path& folder, const ExitCase& c) {
    dup2(STDERR_FILENO, STDOUT_FILENO);  // anything printed at all lands in what the parent sees
    auto form = OpenWindow(folder);
    ScriptedChild child(*form);
    // The second question is where the child leaves: its wait, or the
    // pause after its answer.
    if (c.moment == Moment::AnswerWait) {
        child.onQuestion = [&form, &c](int i) {
            if (i == 1) Leave(*form, c.way);
        };
    } else {
        child.onVerdict = [&form, &c](int i, const Verdict&) {
            if (i == 1) Leave(*form, c.way);
        };
    }
    Click(*form, Of(Name::Command1));
}

TEST_P(LeaveMidGame, EndsAtOnceWithCodeZeroAndLeavesTheRecordFile) {
    // A best time of almost an hour, which any finished perfect game would beat.
    const std::vector<std::uint8_t> before = RecordOf("2024/05/01", 3599);
    WriteBytes(RecordPath(folder.Path()), before);

    EXPECT_EXIT(PlayAndLeave(folder.Path(), GetParam()), ::testing::ExitedWithCode(0),
                ::testing::EndsWith(kMarker));
    EXPECT_EQ(ReadBytes(RecordPath(folder.Path())), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveMidGame,
    ::testing::Values(ExitCase{"QuitButtonDuringWait", Way::QuitButton, Moment::AnswerWait},
                      ExitCase{"QuitButtonDuringPause", Way::QuitButton, Moment::PauseAfterAnswer},
                      ExitCase{"CloseDuringWait", Way::CloseWindow, Moment::AnswerWait},
                      ExitCase{"CloseDuringPause", Way::CloseWindow, Moment::PauseAfterAnswer}),
    CaseName());

}  // namespace
}  // namespace drill::gui
