// Hostile and damaged record files, and two copies of the game on one
// file, through real files in a fresh folder per test. The cases that need
// file permissions to hold against root live with the permission tests.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/texts.h"
#include "tests/core/record_folder.h"
#include "tests/core/game_copy.h"
#include "tests/support/scripted_file_calls.h"

namespace drill::testing {
namespace {

namespace fs = std::filesystem;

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

// --- durability

TEST_F(RecordSafety, ASaveAndAnEraseReachTheDiskUnderTheLockBeforeTheyReturn) {
    WriteBytes(folder.File(), RecordOf("2026/01/01", 60));
    ScriptedFileCalls calls;
    GameCopy game(folder.Path(), {std::nullopt, false, &calls});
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
