// Hostile and damaged record files, and two copies of the game on one
// file, through real files in a fresh folder per test. The cases that need
// file permissions to hold against root live with the permission tests.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "engine/texts.h"
#include "tests/core/record_folder.h"
#include "tests/core/game_copy.h"
#include "records/record_file.h"
#include "tests/support/scripted_file_calls.h"

namespace drill::testing {
namespace {

namespace fs = std::filesystem;

// Gives the file at path to another user than the one running (nobody, or
// its neighbour when the tests run as nobody); false where that is not
// allowed (anyone but root).
bool GiveToAnotherUser(const fs::path& path) {
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    return ::lchown(path.c_str(), other, other) == 0;
}

class RecordSafety : public ::testing::Test {
protected:
    RecordFolder folder;
    // Another file of the user's, which no link may let the game change.
    fs::path Victim() const { return folder.Path() / "victim.txt"; }
    const Bytes victimBytes = Bytes{'r', 'o', 'o', 't', ':', 'x', ':', '0', ':', '0', ':', 'r', 'o', 'o', 't'};

    void SetUp() override { WriteBytes(Victim(), victimBytes); }
};

TEST_F(RecordSafety, ASymbolicLinkIsNeverFollowed) {
    fs::create_symlink(Victim(), folder.File());
    GameCopy game(folder.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    EXPECT_EQ(game.state.bestSeconds, 3600);  // the other file's bytes are not read as a record
    EXPECT_EQ(game.io.Caption(Of(Name::namae)), u"");
    game.Erase();
    game.PerfectGame(40.0F);
    EXPECT_EQ(ReadBytes(Victim()), victimBytes);
    EXPECT_TRUE(fs::is_symlink(folder.File()));
}

TEST_F(RecordSafety, ADanglingLinkCreatesNothing) {
    const fs::path target = folder.Path() / "made-through-the-link";
    fs::create_symlink(target, folder.File());
    GameCopy game(folder.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    game.PerfectGame(40.0F);
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.File())));
}

TEST_F(RecordSafety, AHardLinkIsReadAndNeverWritten) {
    const Bytes record = RecordOf("2025/05/05", 95);
    WriteBytes(Victim(), record);
    fs::create_hard_link(Victim(), folder.File());
    GameCopy game(folder.Path());
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::ReadOnly);
    EXPECT_EQ(game.Jikan(), u"1:35");
    EXPECT_EQ(game.io.Caption(Of(Name::namae)), u"2025/05/05");

    game.PerfectGame(40.0F);  // a new best time on screen, not on disk
    EXPECT_EQ(game.Jikan(), u"0:40");
    game.Erase();
    EXPECT_EQ(game.Jikan(), u"3:00");
    EXPECT_EQ(ReadBytes(Victim()), record);
}

TEST_F(RecordSafety, AFifoInItsPlaceIsNoRecordFileAndNeverBlocks) {
    ASSERT_EQ(::mkfifo(folder.File().c_str(), 0644), 0);
    GameCopy game(folder.Path());  // would hang here if the open waited for a writer
    EXPECT_EQ(game.io.recordAccess(), RecordAccess::None);
    EXPECT_EQ(game.state.bestSeconds, 3600);
    game.Erase();
    EXPECT_TRUE(fs::is_fifo(folder.File()));
}

TEST_F(RecordSafety, BytesAfterTheRecordAreNeverTouched) {
    std::mt19937 random(7);
    Bytes tail4096(4096 - 12);
    for (auto& b : tail4096) b = static_cast<std::uint8_t>(random());
    for (const Bytes& tail : {Bytes{0x5A}, tail4096}) {
        SCOPED_TRACE(tail.size() + 12);
        WriteBytes(folder.File(), Concat(RecordOf("2024/04/04", 95), tail));
        {
            GameCopy game(folder.Path());
            EXPECT_EQ(game.Jikan(), u"1:35");
            game.PerfectGame(60.5F);
            game.Erase();
        }
        EXPECT_EQ(ReadBytes(folder.File()), Concat(kErasedRecordBytes, tail));
    }
}

TEST_F(RecordSafety, RandomFilesLoadAndAreReplacedWhole) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 200; ++round) {
        Bytes file(random() % 40);
        for (auto& b : file) b = static_cast<std::uint8_t>(random());
        WriteBytes(folder.File(), file);
        GameCopy game(folder.Path());
        const std::int16_t stored = file.size() >= 12 ? static_cast<std::int16_t>(file[10] | (file[11] << 8)) : 0;
        if (file.size() >= 12) {
            EXPECT_EQ(game.state.bestSeconds, stored > 0 ? stored : 3600) << round;
        }
        EXPECT_GT(game.state.bestSeconds, 0) << round;
        game.Erase();
        Bytes expected = kErasedRecordBytes;
        if (file.size() > 12) expected.insert(expected.end(), file.begin() + 12, file.end());
        EXPECT_EQ(ReadBytes(folder.File()), expected) << round;
    }
}

TEST_F(RecordSafety, ANegativeStoredTimeIsBeatenByThePerfectGame) {
    WriteBytes(folder.File(), RecordOf("2022/02/02", -5));
    GameCopy game(folder.Path());
    EXPECT_EQ(game.state.bestSeconds, 3600);
    EXPECT_EQ(game.Jikan(), u"0:00");
    EXPECT_EQ(game.io.Caption(Of(Name::namae)), u"2022/02/02");
    EXPECT_EQ(ReadBytes(folder.File()), RecordOf("2022/02/02", -5));  // untouched until a write
    game.PerfectGame(300.0F);
    EXPECT_EQ(game.Jikan(), u"5:00");
    EXPECT_EQ(ReadBytes(folder.File()), RecordOf("2026/12/22", 300));
}

// --- why an open gives less than a file to write

struct RefusedOpen {
    const char* name;
    // Puts what the case needs in the folder; false: it cannot be made here.
    bool (*make)(const RecordFolder& folder);
    RecordCreate create;
    bool readOnlyFolder;  // the seam opens nothing in the folder for writing
    std::map<std::string, int> refused;
    RecordAccess access;
    RecordRefusal refusal;
    int error;
};

bool Record(const RecordFolder& f) {
    f.Write(RecordOf("2025/05/05", 95));
    return true;
}
bool Nothing(const RecordFolder&) { return true; }

const RefusedOpen kRefusedOpens[] = {
    {"Writable", Record, RecordCreate::ExistingOnly, false, {}, RecordAccess::ReadWrite, RecordRefusal::None, 0},
    {"SymbolicLink",
     [](const RecordFolder& f) {
         Record(f);
         fs::rename(f.File(), f.Path() / "target");
         fs::create_symlink(f.Path() / "target", f.File());
         return true;
     },
     RecordCreate::CreateMissing, false, {}, RecordAccess::None, RecordRefusal::Link, 0},
    {"DanglingLink",
     [](const RecordFolder& f) {
         fs::create_symlink(f.Path() / "nowhere", f.File());
         return true;
     },
     RecordCreate::CreateMissing, false, {}, RecordAccess::None, RecordRefusal::Link, 0},
    {"Folder",
     [](const RecordFolder& f) { return fs::create_directory(f.File()); },
     RecordCreate::CreateMissing, false, {}, RecordAccess::None, RecordRefusal::NotRegular, 0},
    {"Fifo",
     [](const RecordFolder& f) { return ::mkfifo(f.File().c_str(), 0600) == 0; },
     RecordCreate::CreateMissing, false, {}, RecordAccess::None, RecordRefusal::NotRegular, 0},
    {"Socket",
     [](const RecordFolder& f) {
         // Its open fails (ENXIO) before any fstat could see what it is.
         const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, f.File().c_str(), sizeof address.sun_path - 1);
         const bool bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         ::close(s);
         return bound;
     },
     RecordCreate::CreateMissing, false, {}, RecordAccess::None, RecordRefusal::NotRegular, 0},
    {"SecondName",
     [](const RecordFolder& f) {
         Record(f);
         fs::create_hard_link(f.File(), f.Path() / "backup.rnk");
         return true;
     },
     RecordCreate::CreateMissing, false, {}, RecordAccess::ReadOnly, RecordRefusal::SecondName, 0},
    {"OtherOwner", [](const RecordFolder& f) { return Record(f) && GiveToAnotherUser(f.File()); },
     RecordCreate::CreateMissing, false, {}, RecordAccess::ReadOnly, RecordRefusal::OtherOwner, 0},
    {"CannotWrite", Record, RecordCreate::CreateMissing, true, {}, RecordAccess::ReadOnly,
     RecordRefusal::CannotWrite, 0},
    {"CannotRead", Record, RecordCreate::CreateMissing, false, {{"open 48216.rnk", EACCES}}, RecordAccess::None,
     RecordRefusal::CannotOpen, EACCES},
    {"Missing", Nothing, RecordCreate::ExistingOnly, false, {}, RecordAccess::None, RecordRefusal::Missing, 0},
    {"CannotCreate", Nothing, RecordCreate::CreateMissing, true, {{"open unnamed", EACCES}}, RecordAccess::None,
     RecordRefusal::CannotCreate, EACCES},
    {"NoFolder",
     [](const RecordFolder& f) {
         fs::remove(f.Path());
         return true;
     },
     RecordCreate::CreateMissing, false, {}, RecordAccess::None, RecordRefusal::CannotOpen, ENOENT},
};

TEST(RecordOpen, SaysWhyItGaveNoFileToWrite) {
    for (const RefusedOpen& c : kRefusedOpens) {
        SCOPED_TRACE(c.name);
        RecordFolder folder;
        if (!c.make(folder)) {
            std::cout << "row " << c.name << " skipped: it cannot be made here (another user's file needs root)\n";
            continue;
        }
        ScriptedFileCalls calls;
        calls.refuse = c.refused;
        if (c.readOnlyFolder) calls.readOnlyFolder = folder.Path();
        RecordFile file(calls);
        const RecordOpen open = file.Open(folder.File(), c.create, std::nullopt);
        EXPECT_EQ(open.access, c.access);
        EXPECT_EQ(open.refusal, c.refusal);
        EXPECT_EQ(open.error, c.error) << std::strerror(open.error);
        EXPECT_EQ(open.created, false);
    }
}

// --- modes

// The per-user file is made the user's alone, as a new one is: anyone who
// can read it could hold a read lock and keep every save waiting. Only the
// user's own file with one name, open for writing, is changed; a file
// beside the program keeps its modes.
TEST(RecordModes, TheUsersOwnFileIsMadePrivateWhereAsked) {
    struct Modes {
        const char* name;
        mode_t before;
        bool makePrivate;
        bool secondName;
        bool otherOwner;
        mode_t after;
    };
    const Modes cases[] = {
        {"OwnOpenToAll", 0644, true, false, false, 0600},
        {"OwnOpenToItsGroup", 0660, true, false, false, 0600},
        {"OwnAlreadyPrivate", 0600, true, false, false, 0600},
        {"OwnBesideTheProgram", 0644, false, false, false, 0644},
        {"OwnWithASecondName", 0644, true, true, false, 0644},
        {"AnotherUsers", 0666, true, false, true, 0666},
    };
    for (const Modes& c : cases) {
        SCOPED_TRACE(c.name);
        RecordFolder folder;
        const Bytes record = RecordOf("2025/05/05", 95);
        folder.Write(record);
        fs::permissions(folder.File(), static_cast<fs::perms>(c.before));
        if (c.secondName) fs::create_hard_link(folder.File(), folder.Path() / "backup.rnk");
        if (c.otherOwner && !GiveToAnotherUser(folder.File())) {
            std::cout << "row " << c.name << " skipped: giving a file to another user needs root\n";
            continue;
        }
        ScriptedFileCalls calls;
        RecordFile file(calls);
        file.MakeOwnFilePrivate(c.makePrivate);
        const RecordOpen open = file.Open(folder.File(), RecordCreate::CreateMissing, std::nullopt);
        EXPECT_EQ(open.access, c.secondName || c.otherOwner ? RecordAccess::ReadOnly : RecordAccess::ReadWrite);
        struct stat st {};
        ASSERT_EQ(::stat(folder.File().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        const bool changed = c.after != c.before;
        EXPECT_EQ(std::count(calls.log.begin(), calls.log.end(), "fchmod"), changed ? 1 : 0);
        EXPECT_EQ(folder.Read(), record);
    }
}

// --- durability

TEST_F(RecordSafety, ASaveAndAnEraseReachTheDiskUnderTheLockBeforeTheyReturn) {
    WriteBytes(folder.File(), RecordOf("2026/01/01", 60));
    ScriptedFileCalls calls;
    GameCopy game(folder.Path(), {std::nullopt, false, &calls, std::nullopt});
    const std::vector<std::string> synced{"lock", "pwrite", "fdatasync", "unlock"};
    calls.log.clear();
    game.PerfectGame(40.0F);
    EXPECT_EQ(calls.log, synced);
    calls.log.clear();
    game.Erase();
    EXPECT_EQ(calls.log, synced);
}

// --- two copies of the game on one file (a lock held elsewhere: record_lock_test)

TEST_F(RecordSafety, TwoCopiesLeaveTheBetterOfTheirTimes) {
    WriteBytes(folder.File(), RecordOf("2026/01/01", 60));
    GameCopy a(folder.Path());
    GameCopy b(folder.Path());
    a.PerfectGame(40.0F);
    EXPECT_EQ(ReadBytes(folder.File()), RecordOf("2026/12/22", 40));

    b.io.log.clear();
    b.PerfectGame(50.0F);  // better than B's 60, not than A's 40
    EXPECT_EQ(ReadBytes(folder.File()), RecordOf("2026/12/22", 40));
    EXPECT_EQ(b.state.bestSeconds, 40);
    EXPECT_EQ(b.Jikan(), u"0:40");
    EXPECT_EQ(b.io.Caption(Of(Name::namae)), u"2026/12/22");
    EXPECT_EQ(b.io.View(Of(Name::jikan)).back, ColorPlain);
    EXPECT_EQ(b.io.writes, 0);

    b.PerfectGame(30.0F);  // and B's better time then counts
    EXPECT_EQ(ReadBytes(folder.File()), RecordOf("2026/12/22", 30));
}

// A restore or a sync tool moves another file onto the name while the game
// runs: the next save goes to the file that carries the name, compared
// with what that file holds.
TEST_F(RecordSafety, AFileMovedOntoTheNameTakesTheNextSave) {
    struct Moved {
        const char* name;
        std::int16_t restored;  // the moved file's time
        Bytes fileAfter;        // after a perfect game of 35 s
        const char16_t* shown;
    };
    const Moved cases[] = {
        {"SlowerThanTheGame", 50, RecordOf("2026/12/22", 35), u"0:35"},
        {"FasterThanTheGame", 20, RecordOf("2024/02/02", 20), u"0:20"},
    };
    for (const Moved& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.File(), RecordOf("2026/01/01", 60));
        GameCopy game(folder.Path());
        game.PerfectGame(40.0F);
        ASSERT_EQ(ReadBytes(folder.File()), RecordOf("2026/12/22", 40));

        const fs::path restored = folder.Path() / "restored.rnk";
        WriteBytes(restored, RecordOf("2024/02/02", c.restored));
        fs::rename(restored, folder.File());
        game.PerfectGame(35.0F);
        EXPECT_EQ(ReadBytes(folder.File()), c.fileAfter);
        EXPECT_EQ(game.Jikan(), c.shown);
        EXPECT_EQ(fs::hard_link_count(folder.File()), 1U);
    }
}

TEST_F(RecordSafety, AnotherCopysEraseCounts) {
    WriteBytes(folder.File(), RecordOf("2026/01/01", 60));
    GameCopy a(folder.Path());
    GameCopy b(folder.Path());
    a.Erase();
    b.PerfectGame(170.0F);  // not better than B's 60, better than the erased 180
    EXPECT_EQ(b.state.bestSeconds, 170);
    EXPECT_EQ(ReadBytes(folder.File()), RecordOf("2026/12/22", 170));
}

}  // namespace
}  // namespace drill::testing
