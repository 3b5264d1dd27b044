// Record files and folders whose permissions keep the game from writing.
// These run without the capabilities that let root ignore file modes (the
// test command starts them through without_permission_override.sh), and
// each test first makes sure that a read-only file really is read-only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "tests/core/game_copy.h"
#include "tests/core/record_folder.h"

namespace drill::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// Mode 0555: the execute bits still let files in the folder be reached, while the missing write
// bits keep names from being added or removed.
constexpr auto kReadOnlyFolder = kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// Two folders per test: program stands for the folder the game runs from, home for the place where
// a per-user folder can be made. Tests that want the latter pass it to GameCopy; the others see
// what happens with the file beside the program alone.
class RecordPermissions : public ::testing::Test {
protected:
    RecordFolder program;
    RecordFolder home;
    // Paths whose permissions have to be opened up again in TearDown.
    std::vector<fs::path> madeReadOnly;

    void SetUp() override {
        // Root with its usual capabilities would write a read-only file, and
        // every case here would pass without testing anything.
        const fs::path probe = home.Path() / "probe";
        WriteBytes(probe, {});
        fs::permissions(probe, kReadOnly);
        // Opening for writing has to fail here. If it succeeds, the fatal assertion below ends the
        // set-up and the test body doesn't run.
        const int fd = ::open(probe.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        // Removed before the assertion, so that the probe is gone whichever way it turns out.
        fs::remove(probe);
        ASSERT_LT(fd, 0) << "file permissions are not enforced for this process; "
                            "run it through tests/support/without_permission_override.sh";
    }
    void TearDown() override {
        // Has to happen before the members are destroyed, because entries can't be removed from a
        // folder without write permission. Files were added before their folder, and the folder's
        // execute bit still lets them be reached.
        for (const fs::path& p : madeReadOnly) fs::permissions(p, fs::perms::owner_all);
    }
    // Takes other restrictions too: the unreadable file is made with no permissions at all. Any
    // path changed through here is restored afterwards.
    void MakeReadOnly(const fs::path& p, fs::perms perms) {
        fs::permissions(p, perms);
        madeReadOnly.push_back(p);
    }
    void ReadOnlyRecord(const Bytes& bytes) {
        // The bytes go in first, since the file can't be opened for writing afterwards.
        program.Write(bytes);
        MakeReadOnly(program.File(), kReadOnly);
    }
    fs::path UserFile() const { return home.Path() / "suujinomori" / "48216.rnk"; }
};

// Without a per-user folder to turn to, the game goes on in memory: 30 s replaces 95 s on screen,
// and neither the game nor the erase reaches the file.
TEST_F(RecordPermissions, AReadOnlyFileIsShownAndNeverWritten) {
    const Bytes record = RecordOf("2025/01/01", 95);
    ReadOnlyRecord(record);
    GameCopy game(program.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadOnly);
    EXPECT_EQ(game.state.bestSeconds, 95);
    EXPECT_EQ(game.Jikan(), u"1:35");
    EXPECT_EQ(game.Namae(), u"2025/01/01");
    game.PerfectGame(30.0F);
    EXPECT_EQ(game.Jikan(), u"0:30");  // on screen, not on disk
    game.Erase();
    EXPECT_EQ(program.Read(), record);
}

// From here on the copy is the record file: the new best of 30 s goes into it, and the file beside
// the program keeps its thirteen bytes.
TEST_F(RecordPermissions, AReadOnlyFileIsCopiedIntoANewPerUserFile) {
    // Thirteen bytes: only the record is copied.
    const Bytes record = Concat(RecordOf("2025/01/01", 95), {0x7A});
    ReadOnlyRecord(record);
    GameCopy game(program.Path(), {home.Path() / "suujinomori", false});
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
    EXPECT_EQ(game.Jikan(), u"1:35");
    EXPECT_EQ(game.Namae(), u"2025/01/01");
    EXPECT_EQ(ReadBytes(UserFile()), RecordOf("2025/01/01", 95));
    game.PerfectGame(30.0F);
    EXPECT_EQ(ReadBytes(UserFile()), RecordOf("2026/12/22", 30));
    EXPECT_EQ(program.Read(), record);
}

// The file exists but can't be read, and the result is the same 3600 as with no record.
TEST_F(RecordPermissions, AnUnreadableFileGivesNoRecord) {
    program.Write(RecordOf("2025/01/01", 95));
    MakeReadOnly(program.File(), fs::perms::none);
    GameCopy game(program.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    EXPECT_EQ(game.state.bestSeconds, 3600);
}

// The missing file can't be created, so there is no storage at all; a game can still be played and
// leaves no file behind.
TEST_F(RecordPermissions, AReadOnlyFolderGetsNoNewFile) {
    MakeReadOnly(program.Path(), kReadOnlyFolder);
    GameCopy game(program.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    EXPECT_EQ(game.Jikan(), u"0:00");
    game.PerfectGame(30.0F);
    EXPECT_FALSE(program.FileExists());
}

// Writing to an existing file needs no write permission on its folder. Saving through a new file
// and a rename would fail here, so the bytes have to be written in place.
TEST_F(RecordPermissions, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
    program.Write(RecordOf("2025/01/01", 95));
    MakeReadOnly(program.Path(), kReadOnlyFolder);
    GameCopy game(program.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
    game.PerfectGame(30.0F);
    EXPECT_EQ(program.Read(), RecordOf("2026/12/22", 30));
}

TEST_F(RecordPermissions, AReadOnlyFileInAReadOnlyFolderIsShown) {
    ReadOnlyRecord(RecordOf("2025/01/01", 95));
    MakeReadOnly(program.Path(), kReadOnlyFolder);
    GameCopy game(program.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadOnly);
    EXPECT_EQ(game.Jikan(), u"1:35");
}

TEST_F(RecordPermissions, AReadOnlyFifoIsNoRecordFileAndNeverBlocks) {
    // Its read-only open would wait for a writer without O_NONBLOCK.
    ASSERT_EQ(::mkfifo(program.File().c_str(), 0444), 0);
    // That this returns at all is half of the test; the other half is that the fifo is neither
    // read as a record nor replaced.
    GameCopy game(program.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    EXPECT_EQ(game.state.bestSeconds, 3600);
    EXPECT_TRUE(fs::is_fifo(program.File()));
}

TEST_F(RecordPermissions, AFileOfAnotherUserIsShownAndNeverWritten) {
    const Bytes record = RecordOf("2025/01/01", 95);
    program.Write(record);
    // Changing the owner comes after writing the bytes and before the game starts. An ordinary
    // user can't do it, so the test is skipped there instead of failing.
    if (::chown(program.File().c_str(), kOtherUser, kOtherUser) != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    GameCopy game(program.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadOnly);
    EXPECT_EQ(game.Jikan(), u"1:35");
    game.PerfectGame(30.0F);
    game.Erase();
    EXPECT_EQ(program.Read(), record);
}

TEST_F(RecordPermissions, APerUserFolderThatCannotBeMadeLeavesTheFileBesideReadOnly) {
    const Bytes record = RecordOf("2025/01/01", 95);
    ReadOnlyRecord(record);
    // The folder inside home can't be created now, so no copy is made and the game falls back to
    // showing the file beside the program.
    MakeReadOnly(home.Path(), kReadOnlyFolder);
    GameCopy game(program.Path(), {home.Path() / "suujinomori", false});
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadOnly);
    EXPECT_EQ(game.Jikan(), u"1:35");
    EXPECT_FALSE(fs::exists(home.Path() / "suujinomori"));
    game.PerfectGame(30.0F);
    EXPECT_EQ(program.Read(), record);
}

// --- a best time that could not be written stands until this copy changes it

enum class Unwritable { ReadOnlyFile, FailedWrite, HardLink };
// One way for a save to fail, with one order of play. With eraseFirst set, firstGame isn't used
// and is 0 in the table.
struct FailedSave {
    const char* name;
    Unwritable why;
    bool eraseFirst;         // else a fast game first
    float firstGame, slowerGame;
    const char16_t* shown;   // jikan after the slower game
    bool slowerIsNewBest;
};
// GoogleTest calls this to print a parameter; without it the report would show the raw bytes of
// the struct.
void PrintTo(const FailedSave& c, std::ostream* os) { *os << c.name; }

// Derived from the permission fixture, so each parameter gets the probe and the clean-up as well.
class FailedSaves : public RecordPermissions, public ::testing::WithParamInterface<FailedSave> {};

// The file holds 95 throughout, and the numbers are chosen so that reading it again would show.
// After an erase the best is 180, so 120 is a new best, but against 95 it wouldn't be. After a
// game of 11 s, 17 s is no new best, but against 95 it would be.
TEST_P(FailedSaves, AreNeverUndoneByTheUnchangedFile) {
    const FailedSave& c = GetParam();
    const Bytes record = RecordOf("2025/01/01", 95);
    if (c.why == Unwritable::ReadOnlyFile) ReadOnlyRecord(record);
    if (c.why == Unwritable::FailedWrite) program.Write(record);
    if (c.why == Unwritable::HardLink) {
        // The same file gets two names, the second being the one the game opens. The record is
        // expected to stay unwritten although its permissions allow writing.
        WriteBytes(program.Path() / "second-name", record);
        fs::create_hard_link(program.Path() / "second-name", program.File());
    }
    GameCopy game(program.Path());
    // Set once the game has started, so that it affects the saves and not the loading of the 95 s.
    game.io.failWrite = c.why == Unwritable::FailedWrite;
    ASSERT_EQ(game.Jikan(), u"1:35");

    if (c.eraseFirst) {
        game.Erase();
        EXPECT_EQ(game.Jikan(), u"3:00");
    } else {
        game.PerfectGame(c.firstGame);
    }
    game.PerfectGame(c.slowerGame);
    EXPECT_EQ(game.Jikan(), c.shown);
    EXPECT_EQ(game.io.View(Of(Name::jikan)).back, c.slowerIsNewBest ? ColorReady : ColorPlain);
    EXPECT_EQ(program.Read(), record);
}

// Three causes, each with both orders of play. The name of each row becomes part of the test's
// name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Unwritable, FailedSaves,
    ::testing::Values(
        FailedSave{"ReadOnlyFileEraseThenSlower", Unwritable::ReadOnlyFile, true, 0, 120, u"2:00", true},
        FailedSave{"ReadOnlyFileFastThenSlower", Unwritable::ReadOnlyFile, false, 11, 17, u"0:11", false},
        FailedSave{"FailedWriteEraseThenSlower", Unwritable::FailedWrite, true, 0, 120, u"2:00", true},
        FailedSave{"FailedWriteFastThenSlower", Unwritable::FailedWrite, false, 11, 17, u"0:11", false},
        FailedSave{"HardLinkEraseThenSlower", Unwritable::HardLink, true, 0, 120, u"2:00", true},
        FailedSave{"HardLinkFastThenSlower", Unwritable::HardLink, false, 11, 17, u"0:11", false}),
    [](const auto& c) { return std::string(c.param.name); });

// --- other users

// Runs check as the other user in a child process; its exit code.
template <class Check>
int AsOtherUser(Check check) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, because after setuid the process may no longer change it.
        // Exit code 2 is kept for a failed switch, so a check must not return it. The child leaves
        // through _exit, so it doesn't run the test program's exit handlers or flush its buffers a
        // second time.
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(2);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was ended by a signal gives -1, which no check can return as an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The planted 5 s would make the 11 s game no new best. That 11 s is stored, and that the per-user
// file starts out empty, shows that the planted time was neither copied nor compared with.
TEST_F(RecordPermissions, AnotherUsersFileBesideTheProgramIsNeverCopied) {
    // Planted in a shared folder, open to all, with a time no child can beat.
    const Bytes planted = RecordOf("ATTACKER!!", 5);
    program.Write(planted);
    // Open to all, so that the permissions can't be the reason for ignoring it. This comes before
    // the change of owner, since afterwards the process would need a special capability to change
    // the mode.
    fs::permissions(program.File(), fs::perms::all);
    if (::chown(program.File().c_str(), kOtherUser, kOtherUser) != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    GameCopy game(program.Path(), {home.Path() / "suujinomori", false});
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
    EXPECT_EQ(ReadBytes(UserFile()), Bytes{});
    EXPECT_EQ(game.Jikan(), u"0:00");
    EXPECT_EQ(game.Namae(), u"");
    game.PerfectGame(11.0F);
    EXPECT_EQ(game.Namae(), u"2026/12/22");
    EXPECT_EQ(ReadBytes(UserFile()), RecordOf("2026/12/22", 11));
    EXPECT_EQ(program.Read(), planted);
}

// The file is for its owner to read and write, mode 0600, and the folder made for it is 0700, so
// another user is stopped at the folder already.
TEST_F(RecordPermissions, ANewPerUserFileIsTheUsersAlone) {
    GameCopy game(program.Path(), {home.Path() / "suujinomori", true});
    ASSERT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
    EXPECT_EQ(fs::status(UserFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(UserFile().parent_path()).permissions(), fs::perms::owner_all);
    // So no one else can open it, and so no one else can hold its lock.
    fs::permissions(home.Path(), fs::perms::all);  // only the folders of its own stand in the way
    const std::string file = UserFile().string();
    const int opened = AsOtherUser([&file] {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        // 0 means refused for lack of permission, 1 means it opened, and 3 is any other error, so
        // a missing file can't pass for a refusal.
        return fd >= 0 ? 1 : (errno == EACCES ? 0 : 3);
    });
    if (opened == 2) GTEST_SKIP() << "becoming another user needs root";
    EXPECT_EQ(opened, 0);
}

}  // namespace
}  // namespace drill::testing
