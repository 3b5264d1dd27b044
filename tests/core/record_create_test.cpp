// How a new per-user record file comes to be: under its name only once it
// holds the copied record (or, where the file system allows nothing else,
// created under its name and seeded under the lock), by whichever way the
// folder's file system allows, whole after a crash at any step, and one
// file for copies of the game started together. The record beside the
// program stands for the user's own read-only file: the seam opens nothing
// in its folder for writing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "tests/core/game_copy.h"
#include "tests/core/lock_holder.h"
#include "tests/core/record_folder.h"
#include "tests/support/scripted_file_calls.h"

namespace drill::testing {
namespace {

namespace fs = std::filesystem;

struct CreatePath {
    const char* name;
    std::map<std::string, int> refused;
    // The call that gives the file its name.
    const char* naming;
    // Named empty, then seeded under the lock (else named once seeded).
    bool seededUnderTheName = false;
};
void PrintTo(const CreatePath& c, std::ostream* os) { *os << c.name; }

const CreatePath kPaths[] = {
    {"Unnamed", {}, "link from /proc"},
    {"NoProc", {{"link from /proc", ENOENT}}, "rename"},
    {"NoUnnamedFiles", {{"open unnamed", EOPNOTSUPP}}, "rename"},
    {"NoRenameEither", {{"open unnamed", EOPNOTSUPP}, {"rename", EINVAL}}, "link"},
    // FUSE file systems (rclone, s3fs, encfs, gvfs) refuse all three.
    {"NothingButItsName", {{"open unnamed", EOPNOTSUPP}, {"rename", EINVAL}, {"link", EPERM}}, "create 48216.rnk",
     true},
};

RecordBytes AsRecord(const Bytes& bytes) {
    RecordBytes record{};
    std::copy_n(bytes.begin(), record.size(), record.begin());
    return record;
}

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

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
    GameSetup Setup(FileCalls* calls) const { return {UserFolder(), true, calls, std::nullopt}; }

    // What a start leaves: the copy, under its one name, the user's alone,
    // and no temporary name beside it.
    void ExpectCompleteCopy() const {
        EXPECT_EQ(ReadBytes(UserFile()), seed);
        EXPECT_EQ(fs::hard_link_count(UserFile()), 1U);
        EXPECT_EQ(NamesIn(UserFolder()), std::vector<std::string>{"48216.rnk"});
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
    EXPECT_GT(IndexOf(log, "fsync"), naming);  // the name, with its folder
    EXPECT_LT(IndexOf(log, "fsync"), static_cast<std::ptrdiff_t>(log.size()));
    // A temporary name goes only once its file is closed (NFS would keep it
    // as a .nfsXXXX name of the file while open).
    EXPECT_EQ(calls.unlinkedWhileOpen, std::vector<std::string>{});
    if (GetParam().seededUnderTheName) {
        // Named empty: the copy goes in under the lock, then to the disk.
        const std::vector<std::string> after(log.begin() + naming + 1, log.end());
        EXPECT_LT(IndexOf(after, "lock"), IndexOf(after, "pwrite"));
        EXPECT_LT(IndexOf(after, "pwrite"), IndexOf(after, "fdatasync"));
        EXPECT_LT(IndexOf(after, "fdatasync"), IndexOf(after, "unlock"));
        EXPECT_LT(IndexOf(after, "unlock"), static_cast<std::ptrdiff_t>(after.size()));
    } else {
        EXPECT_LT(IndexOf(log, "pwrite"), IndexOf(log, "fdatasync"));
        EXPECT_LT(IndexOf(log, "fdatasync"), naming);  // the bytes before the name
    }

    game.PerfectGame(30.0F);
    EXPECT_EQ(ReadBytes(UserFile()), RecordOf("2026/12/22", 30));
    EXPECT_EQ(program.Read(), seed);
}

// Killed before each call of the start in turn, the kill leaves no file,
// the complete copy, or (only where the file is named before its seed) an
// empty one; the next start copies again, keeps the copy, or fills the
// empty file.
TEST_P(NewUserFile, SurvivesAKillAtEveryStep) {
    ScriptedFileCalls counted = Calls();
    { GameCopy dry(program.Path(), Setup(&counted)); }
    const int steps = static_cast<int>(counted.log.size());
    ASSERT_GT(steps, 4);

    bool leftEmpty = false;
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
        if (fs::exists(fs::symlink_status(UserFile()))) {
            const Bytes left = ReadBytes(UserFile());
            leftEmpty = leftEmpty || left.empty();
            EXPECT_TRUE(left == seed || (left.empty() && GetParam().seededUnderTheName)) << left.size() << " bytes";
        }

        ScriptedFileCalls calls = Calls();
        GameCopy next(program.Path(), Setup(&calls));
        EXPECT_EQ(next.io.recordAccess(), RecordAccess::ReadWrite);
        EXPECT_EQ(next.Jikan(), u"1:35");
        ExpectCompleteCopy();
    }
    EXPECT_EQ(leftEmpty, GetParam().seededUnderTheName);  // the mend of an empty file was met
}

// Copies of the game started at once, each creating the missing file where
// the file system refuses an unnamed file's link: each gets it for reading
// and writing with the copied record, and one name is left, with no
// temporary name of any copy beside it.
class StartedTogether : public NewUserFile {};

TEST_P(StartedTogether, AllCopiesGetTheOneFile) {
    constexpr int kCopies = 5;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(UserFolder());
        fs::create_directories(UserFolder());
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> copies;
        for (int i = 0; i < kCopies; ++i) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(go[1]);
                char c = 0;
                static_cast<void>(::read(go[0], &c, 1));  // all start when the pipe closes
                ScriptedFileCalls calls = Calls();
                RecordFile file(calls);
                const RecordOpen open = file.Open(UserFile(), RecordCreate::CreateMissing, AsRecord(seed));
                if (open.access != RecordAccess::ReadWrite) ::_exit(10 + static_cast<int>(open.refusal));
                ::_exit(file.Read(1) == AsRecord(seed) ? 0 : 2);
            }
            copies.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]);
        for (const pid_t child : copies) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy ended with " << status;
        }
        ExpectCompleteCopy();
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, NewUserFile, ::testing::ValuesIn(kPaths),
                         [](const auto& c) { return std::string(c.param.name); });
// Every way but the first: an unnamed file is never seen by another copy.
INSTANTIATE_TEST_SUITE_P(FileSystems, StartedTogether, ::testing::ValuesIn(std::begin(kPaths) + 1, std::end(kPaths)),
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

// What crashed copies left beside the per-user file: their temporary names
// (any copy's, and the one of earlier builds), as a second name of the file
// or as a file never named, are removed; a temporary name that a live copy
// holds, and a second name of any other kind, stay, and the file that has
// one is read only (the record beside the program is shown instead).
TEST_F(UserFileStart, NamesLeftByACrashAreRemovedOnlyWhenTheyAreOurs) {
    struct Left {
        const char* name;
        bool secondName;  // else a file of its own
        bool held;        // a live copy holds its lock
        bool removed;
    };
    const Left lefts[] = {
        {".48216.rnk.4242.new", true, false, true},   // killed between its link and its unlink
        {".48216.rnk.new", true, false, true},        // the same, by an earlier build
        {".48216.rnk.4343.new", false, false, true},  // killed before its file had a name
        {".48216.rnk.4444.new", true, true, false},   // alive, between its link and its unlink
        {".48216.rnk.4545.new", false, true, false},  // alive, writing its file
        {"kept-by-hand.rnk", true, false, false},
    };
    for (const Left& left : lefts) {
        SCOPED_TRACE(left.name);
        fs::remove_all(UserFolder());
        fs::create_directories(UserFolder());
        const Bytes record = RecordOf("2026/06/06", 70);
        WriteBytes(UserFile(), record);
        const fs::path other = UserFolder() / left.name;
        if (left.secondName) {
            fs::create_hard_link(UserFile(), other);
        } else {
            WriteBytes(other, seed);
        }
        std::optional<LockHolder> holder;
        if (left.held) holder.emplace(other, F_WRLCK);
        ScriptedFileCalls calls = Calls();
        GameCopy game(program.Path(), Setup(&calls));
        EXPECT_EQ(fs::exists(other), !left.removed);
        EXPECT_EQ(calls.unlinkedWhileOpen, std::vector<std::string>{});
        const bool writable = left.removed || !left.secondName;
        EXPECT_EQ(game.Jikan(), writable ? u"1:10" : u"1:35");
        game.PerfectGame(30.0F);
        EXPECT_EQ(ReadBytes(UserFile()), writable ? RecordOf("2026/12/22", 30) : record);
    }
}

}  // namespace
}  // namespace drill::testing
