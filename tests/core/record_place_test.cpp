// Where the best record lives: beside the executable, in the per-user data
// folder, or read only. A hard link stands for a file beside the program
// that cannot be ours to write; the permission tests add the cases that
// need file modes to hold against root.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "tests/core/game_copy.h"
#include "tests/core/record_folder.h"

namespace drill::testing {
namespace {

namespace fs = std::filesystem;

class RecordPlace : public ::testing::Test {
protected:
    RecordFolder program;  // the executable's folder
    RecordFolder home;     // stands for $XDG_DATA_HOME
    fs::path UserFolder() const { return home.Path() / "suujinomori"; }
    fs::path UserFile() const { return UserFolder() / "48216.rnk"; }
    GameSetup Setup(bool installed) const { return {UserFolder(), installed}; }

    // A record beside the program that the game may read but not write.
    void SharedRecordBeside(const Bytes& bytes) const {
        WriteBytes(program.Path() / "other-name.rnk", bytes);
        fs::create_hard_link(program.Path() / "other-name.rnk", program.File());
    }
};

TEST_F(RecordPlace, AWritableFileBesideTheProgramIsUsedAndNothingElseIsMade) {
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "existing" : "created");
        if (exists) program.Write(RecordOf("2025/01/01", 95));
        GameCopy game(program.Path(), Setup(false));
        EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
        game.PerfectGame(30.0F);
        EXPECT_EQ(program.Read(), RecordOf("2026/12/22", 30));
        EXPECT_FALSE(fs::exists(UserFolder()));
        game.io.BestRecordFile().Close();
        fs::remove(program.File());
    }
}

TEST_F(RecordPlace, AnInstalledProgramCreatesNothingBesideItself) {
    GameCopy game(program.Path(), Setup(true));
    EXPECT_FALSE(program.FileExists());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
    EXPECT_EQ(fs::file_size(UserFile()), 0U);
    game.PerfectGame(30.0F);
    EXPECT_EQ(ReadBytes(UserFile()), RecordOf("2026/12/22", 30));
    EXPECT_FALSE(program.FileExists());
}

TEST_F(RecordPlace, AnInstalledProgramUsesAWritableFileAlreadyBesideIt) {
    program.Write(RecordOf("2025/01/01", 95));
    GameCopy game(program.Path(), Setup(true));
    EXPECT_EQ(game.Jikan(), u"1:35");
    game.PerfectGame(30.0F);
    EXPECT_EQ(program.Read(), RecordOf("2026/12/22", 30));
    EXPECT_FALSE(fs::exists(UserFolder()));
}

TEST_F(RecordPlace, ARecordBesideTheProgramWithASecondNameIsNeverCopied) {
    // The user's own read-only file is copied (the permission tests and
    // record_create_test); a second name may be someone else's.
    const Bytes beside = RecordOf("2025/01/01", 95);
    SharedRecordBeside(beside);
    GameCopy game(program.Path(), Setup(false));
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
    EXPECT_EQ(ReadBytes(UserFile()), Bytes{});
    EXPECT_EQ(game.Jikan(), u"0:00");
    game.PerfectGame(30.0F);
    EXPECT_EQ(ReadBytes(UserFile()), RecordOf("2026/12/22", 30));
    EXPECT_EQ(program.Read(), beside);
}

TEST_F(RecordPlace, AnExistingPerUserFileIsKeptAsItIs) {
    SharedRecordBeside(RecordOf("2025/01/01", 95));
    fs::create_directories(UserFolder());
    WriteBytes(UserFile(), RecordOf("2026/06/06", 70));
    GameCopy game(program.Path(), Setup(true));
    EXPECT_EQ(game.Jikan(), u"1:10");
    EXPECT_EQ(ReadBytes(UserFile()), RecordOf("2026/06/06", 70));
}

TEST_F(RecordPlace, WithNowhereToWriteARecordBesideTheProgramIsShownReadOnly) {
    // No per-user folder at all, and one that cannot be made (a file in
    // the way of its parent).
    WriteBytes(home.Path() / "blocked", {});
    const GameSetup setups[] = {{std::nullopt, false}, {home.Path() / "blocked" / "suujinomori", false}};
    for (const GameSetup& setup : setups) {
        SCOPED_TRACE(setup.userDataFolder ? "blocked folder" : "no folder");
        RecordFolder here;
        const Bytes record = RecordOf("2025/01/01", 95);
        WriteBytes(here.Path() / "other-name.rnk", record);
        fs::create_hard_link(here.Path() / "other-name.rnk", here.File());
        GameCopy game(here.Path(), setup);
        EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadOnly);
        EXPECT_EQ(game.Jikan(), u"1:35");
        game.PerfectGame(30.0F);
        game.Erase();
        EXPECT_EQ(here.Read(), record);
    }
}

TEST_F(RecordPlace, AReadOnlyPerUserFileIsShownWhenNothingLiesBesideTheProgram) {
    fs::create_directories(UserFolder());
    WriteBytes(UserFolder() / "other-name.rnk", RecordOf("2026/06/06", 70));
    fs::create_hard_link(UserFolder() / "other-name.rnk", UserFile());
    GameCopy game(program.Path(), Setup(true));
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadOnly);
    EXPECT_EQ(game.Jikan(), u"1:10");
    game.PerfectGame(30.0F);
    EXPECT_EQ(ReadBytes(UserFile()), RecordOf("2026/06/06", 70));
    EXPECT_FALSE(program.FileExists());
}

TEST_F(RecordPlace, NoFileAnywhereLeavesTheGameWithoutARecord) {
    GameCopy game(program.Path(), {std::nullopt, true});
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    EXPECT_EQ(game.state.bestSeconds, 3600);
    game.PerfectGame(30.0F);
    EXPECT_EQ(game.Jikan(), u"0:30");
    EXPECT_FALSE(program.FileExists());
}

// Where no best time will be kept, one line on the log names the file and
// says why; where one will, nothing is said.
struct Unkept {
    const char* name;
    std::function<void(const RecordFolder&)> plant;  // beside the program; the program is installed
    std::string said;  // what the line says, after the file's name
};
void PrintTo(const Unkept& c, std::ostream* os) { *os << c.name; }

class SaidWhy : public ::testing::TestWithParam<Unkept> {};

TEST_P(SaidWhy, OneLineNamesTheFileAndTheReason) {
    RecordFolder here;
    GetParam().plant(here);
    GameCopy game(here.Path(), {std::nullopt, true});
    ASSERT_EQ(game.io.reported.size(), 1U);
    EXPECT_EQ(game.io.reported[0].rfind(here.File().string() + ": ", 0), 0U) << game.io.reported[0];
    EXPECT_NE(game.io.reported[0].find(GetParam().said), std::string::npos) << game.io.reported[0];
}

INSTANTIATE_TEST_SUITE_P(
    Places, SaidWhy,
    ::testing::Values(
        Unkept{"SecondName",
               [](const RecordFolder& f) {
                   WriteBytes(f.Path() / "backup.rnk", RecordOf("2025/01/01", 95));
                   fs::create_hard_link(f.Path() / "backup.rnk", f.File());
               },
               "is shown but no new one is kept: it has a second name"},
        Unkept{"Link",
               [](const RecordFolder& f) {
                   WriteBytes(f.Path() / "target.rnk", RecordOf("2025/01/01", 95));
                   fs::create_symlink(f.Path() / "target.rnk", f.File());
               },
               "no best time is kept: a symbolic link stands in its place"},
        Unkept{"Folder", [](const RecordFolder& f) { fs::create_directory(f.File()); },
               "no best time is kept: something other than a file stands in its place"},
        Unkept{"NoFile", [](const RecordFolder&) {}, "no best time is kept: there is none"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RecordPlace, AKeptBestTimeIsNotTalkedAbout) {
    GameCopy game(program.Path(), Setup(true));
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
    EXPECT_TRUE(game.io.reported.empty());
}

// Root with a child's HOME: nothing of root's is made in the child's home.
TEST_F(RecordPlace, AHomeOfAnotherUserGetsNothingMadeInIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the home to another user";
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(home.Path().c_str(), kNobody, kNobody), 0);
    GameCopy game(program.Path(), {UserFolder(), true, nullptr, home.Path()});
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    EXPECT_TRUE(fs::is_empty(home.Path()));
    ASSERT_GE(game.io.reported.size(), 1U);
    EXPECT_EQ(game.io.reported[0], home.Path().string() + ": belongs to another user; no best time is kept there");
}

// Earlier builds made the per-user folder 0755 and its file 0644: another
// user could then hold the file's lock. A file beside the executable keeps
// the modes it was given.
TEST_F(RecordPlace, TheOwnPerUserFolderAndFileOfAnEarlierBuildAreMadePrivate) {
    constexpr fs::perms kOpenFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec;  // 0755
    constexpr fs::perms kOpenFile = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read;  // 0644
    fs::create_directories(UserFolder());
    fs::permissions(UserFolder(), kOpenFolder);
    WriteBytes(UserFile(), RecordOf("2026/06/06", 70));
    fs::permissions(UserFile(), kOpenFile);
    {
        GameCopy game(program.Path(), {UserFolder(), true, nullptr, home.Path()});
        EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
        EXPECT_EQ(game.Jikan(), u"1:10");
    }
    EXPECT_EQ(fs::status(UserFolder()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(UserFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    program.Write(RecordOf("2025/01/01", 95));
    fs::permissions(program.File(), kOpenFile);
    GameCopy beside(program.Path(), {UserFolder(), false, nullptr, home.Path()});
    EXPECT_EQ(beside.io.recordAccess(), RecordAccess::ReadWrite);
    EXPECT_EQ(fs::status(program.File()).permissions(), kOpenFile);
}

}  // namespace
}  // namespace drill::testing
