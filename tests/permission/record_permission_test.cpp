// Record files and folders whose permissions keep the game from writing.
// These run without the capabilities that let root ignore file modes (the
// test command starts them through without_permission_override.sh), and
// each test first makes sure that a read-only file really is read-only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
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
constexpr auto kReadOnlyFolder = kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

class RecordPermissions : public ::testing::Test {
protected:
    RecordFolder program;
    RecordFolder home;
    std::vector<fs::path> madeReadOnly;

    void SetUp() override {
        // Root with its usual capabilities would write a read-only file, and
        // every case here would pass without testing anything.
        const fs::path probe = home.Path() / "probe";
        WriteBytes(probe, {});
        fs::permissions(probe, kReadOnly);
        const int fd = ::open(probe.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        fs::remove(probe);
        ASSERT_LT(fd, 0) << "file permissions are not enforced for this process; "
                            "run it through tests/support/without_permission_override.sh";
    }
    void TearDown() override {
        for (const fs::path& p : madeReadOnly) fs::permissions(p, fs::perms::owner_all);
    }
    void MakeReadOnly(const fs::path& p, fs::perms perms) {
        fs::permissions(p, perms);
        madeReadOnly.push_back(p);
    }
    void ReadOnlyRecord(const Bytes& bytes) {
        program.Write(bytes);
        MakeReadOnly(program.File(), kReadOnly);
    }
    fs::path UserFile() const { return home.Path() / "suujinomori" / "48216.rnk"; }
};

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

TEST_F(RecordPermissions, AReadOnlyFileIsCopiedIntoANewPerUserFile) {
    const Bytes record = RecordOf("2025/01/01", 95);
    ReadOnlyRecord(record);
    GameCopy game(program.Path(), {home.Path() / "suujinomori", false});
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
    EXPECT_EQ(game.Jikan(), u"1:35");
    game.PerfectGame(30.0F);
    EXPECT_EQ(ReadBytes(UserFile()), RecordOf("2026/12/22", 30));
    EXPECT_EQ(program.Read(), record);
}

TEST_F(RecordPermissions, AnUnreadableFileGivesNoRecord) {
    program.Write(RecordOf("2025/01/01", 95));
    MakeReadOnly(program.File(), fs::perms::none);
    GameCopy game(program.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    EXPECT_EQ(game.state.bestSeconds, 3600);
}

TEST_F(RecordPermissions, AReadOnlyFolderGetsNoNewFile) {
    MakeReadOnly(program.Path(), kReadOnlyFolder);
    GameCopy game(program.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    EXPECT_EQ(game.Jikan(), u"0:00");
    game.PerfectGame(30.0F);
    EXPECT_FALSE(program.FileExists());
}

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
    GameCopy game(program.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    EXPECT_EQ(game.state.bestSeconds, 3600);
    EXPECT_TRUE(fs::is_fifo(program.File()));
}

TEST_F(RecordPermissions, AFileOfAnotherUserIsShownAndNeverWritten) {
    const Bytes record = RecordOf("2025/01/01", 95);
    program.Write(record);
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
    MakeReadOnly(home.Path(), kReadOnlyFolder);
    GameCopy game(program.Path(), {home.Path() / "suujinomori", false});
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadOnly);
    EXPECT_EQ(game.Jikan(), u"1:35");
    EXPECT_FALSE(fs::exists(home.Path() / "suujinomori"));
    game.PerfectGame(30.0F);
    EXPECT_EQ(program.Read(), record);
}

}  // namespace
}  // namespace drill::testing
