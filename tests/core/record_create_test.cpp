// How a new per-user record file comes to be: under its name only once it
// holds the copied record, by whichever of the three ways the folder's file
// system allows, and whole after a crash at any step. The record beside the
// program stands for the user's own read-only file: the seam opens nothing
// in its folder for writing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "tests/core/game_copy.h"
#include "tests/core/record_folder.h"
#include "tests/support/scripted_file_calls.h"

namespace drill::testing {
namespace {

namespace fs = std::filesystem;

const std::string kTemporary = TemporaryRecordName("48216.rnk");

struct CreatePath {
    const char* name;
    std::map<std::string, int> refused;
    // The call that gives the file its name.
    const char* naming;
};
void PrintTo(const CreatePath& c, std::ostream* os) { *os << c.name; }

const CreatePath kPaths[] = {
    {"Unnamed", {}, "link from /proc"},
    {"NoProc", {{"link from /proc", ENOENT}}, "rename"},
    {"NoUnnamedFiles", {{"open unnamed", EOPNOTSUPP}}, "rename"},
    {"NoRenameEither", {{"open unnamed", EOPNOTSUPP}, {"rename", EINVAL}}, "link"},
};

class UserFileStart : public ::testing::Test {
protected:
    RecordFolder program;
    RecordFolder home;
    const Bytes seed = RecordOf("2025/01/01", 95);

    void SetUp() override { program.Write(seed); }
    fs::path UserFolder() const { return home.Path() / "suujinomori"; }
    fs::path UserFile() const { return UserFolder() / "48216.rnk"; }

    ScriptedFileCalls Calls(const std::map<std::string, int>& refused = {}) const {
        ScriptedFileCalls calls;
        calls.refuse = refused;
        calls.readOnlyFolder = program.Path();
        return calls;
    }
    GameSetup Setup(FileCalls* calls) const { return {UserFolder(), true, calls}; }

    // What a start leaves: the copy, under its one name, the user's alone.
    void ExpectCompleteCopy() const {
        EXPECT_EQ(ReadBytes(UserFile()), seed);
        EXPECT_EQ(fs::hard_link_count(UserFile()), 1U);
        EXPECT_FALSE(fs::exists(fs::symlink_status(UserFolder() / kTemporary)));
    }
};

class NewUserFile : public UserFileStart, public ::testing::WithParamInterface<CreatePath> {
protected:
    ScriptedFileCalls Calls() const { return UserFileStart::Calls(GetParam().refused); }
};

std::ptrdiff_t IndexOf(const std::vector<std::string>& log, const std::string& call) {
    return std::find(log.begin(), log.end(), call) - log.begin();
}

TEST_P(NewUserFile, IsNamedOnlyOnceTheCopyIsOnTheDisk) {
    ScriptedFileCalls calls = Calls();
    GameCopy game(program.Path(), Setup(&calls));
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadWrite);
    EXPECT_EQ(game.Jikan(), u"1:35");
    ExpectCompleteCopy();
    EXPECT_EQ(fs::status(UserFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(UserFolder()).permissions(), fs::perms::owner_all);

    const std::vector<std::string>& log = calls.log;
    const auto naming = IndexOf(log, GetParam().naming);
    ASSERT_LT(naming, static_cast<std::ptrdiff_t>(log.size()));
    EXPECT_LT(IndexOf(log, "pwrite"), IndexOf(log, "fdatasync"));
    EXPECT_LT(IndexOf(log, "fdatasync"), naming);  // the bytes before the name
    EXPECT_GT(IndexOf(log, "fsync"), naming);      // the name, with its folder
    EXPECT_LT(IndexOf(log, "fsync"), static_cast<std::ptrdiff_t>(log.size()));

    game.PerfectGame(30.0F);
    EXPECT_EQ(ReadBytes(UserFile()), RecordOf("2026/12/22", 30));
    EXPECT_EQ(program.Read(), seed);
}

// Killed before each call of the start in turn, the next start finds either
// no file and copies again, or the complete copy; never an empty file.
TEST_P(NewUserFile, SurvivesAKillAtEveryStep) {
    ScriptedFileCalls counted = Calls();
    { GameCopy dry(program.Path(), Setup(&counted)); }
    const int steps = static_cast<int>(counted.log.size());
    ASSERT_GT(steps, 4);

    for (int kill = 1; kill <= steps; ++kill) {
        SCOPED_TRACE(counted.log[static_cast<std::size_t>(kill - 1)]);
        fs::remove_all(UserFolder());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ScriptedFileCalls calls = Calls();
            calls.killBefore = kill;
            GameCopy crashing(program.Path(), Setup(&calls));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        ScriptedFileCalls calls = Calls();
        GameCopy next(program.Path(), Setup(&calls));
        EXPECT_EQ(next.io.recordAccess(), RecordAccess::ReadWrite);
        EXPECT_EQ(next.Jikan(), u"1:35");
        ExpectCompleteCopy();
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, NewUserFile, ::testing::ValuesIn(kPaths),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(UserFileStart, FoundEmptyIsCopiedIntoUnlessAnotherCopyHoldsItsLock) {
    fs::create_directories(UserFolder());
    WriteBytes(UserFile(), {});
    {
        // Another copy of the game in the middle of a save: left empty.
        RecordFile other;
        ASSERT_EQ(other.Open(UserFile(), RecordCreate::ExistingOnly, std::nullopt).access, RecordAccess::ReadWrite);
        ASSERT_EQ(other.TryLock(), RecordLock::Held);
        ScriptedFileCalls calls = Calls();
        GameCopy game(program.Path(), Setup(&calls));
        EXPECT_EQ(game.Jikan(), u"0:00");
        EXPECT_EQ(ReadBytes(UserFile()), Bytes{});
    }
    ScriptedFileCalls calls = Calls();
    GameCopy game(program.Path(), Setup(&calls));
    EXPECT_EQ(game.Jikan(), u"1:35");
    EXPECT_EQ(ReadBytes(UserFile()), seed);
}

TEST_F(UserFileStart, ASecondNameLeftByACrashIsRemovedOnlyWhenItIsOurs) {
    for (const std::string& other : {kTemporary, std::string("kept-by-hand.rnk")}) {
        SCOPED_TRACE(other);
        fs::remove_all(UserFolder());
        fs::create_directories(UserFolder());
        const Bytes record = RecordOf("2026/06/06", 70);
        WriteBytes(UserFile(), record);
        fs::create_hard_link(UserFile(), UserFolder() / other);
        const bool ours = other == kTemporary;
        ScriptedFileCalls calls = Calls();
        GameCopy game(program.Path(), Setup(&calls));
        EXPECT_EQ(fs::exists(UserFolder() / other), !ours);
        // A file shared with a name of someone else's is not written, and the
        // record beside the program is shown instead, read only.
        EXPECT_EQ(game.Jikan(), ours ? u"1:10" : u"1:35");
        game.PerfectGame(30.0F);
        EXPECT_EQ(ReadBytes(UserFile()), ours ? RecordOf("2026/12/22", 30) : record);
    }
}

}  // namespace
}  // namespace drill::testing
