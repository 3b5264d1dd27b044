// Where the best record lives: beside the executable, in the per-user data
// folder, or read only. A hard link stands for a file beside the program
// that cannot be ours to write; the permission tests add the cases that
// need file modes to hold against root.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace drill::testing
