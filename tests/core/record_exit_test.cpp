// A best time that is shown is a best time that is kept: a write that waits
// for the record file's lock survives the quit (up to a second), never runs
// inside a game's waits, and one that found the disk full waits for the
// next game's end or the quit; what is given up is said on the log.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <limits>
#include <string>

#include "engine/game_constants.h"
#include "engine/record_constants.h"
#include "game/side_commands.h"
#include "game/startup.h"
#include "tests/core/game_copy.h"
#include "tests/core/record_folder.h"
#include "tests/support/scripted_file_calls.h"
#include "tests/support/scripted_player.h"

namespace drill::testing {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();
const Bytes kBefore = RecordOf("2026/01/01", 30);
const Bytes kNewBest = RecordOf("2026/12/22", 10);

enum class Waiting : std::uint8_t { Save, Erase };

struct QuitCase {
    const char* name;
    Waiting waiting;
    double lockFreedAfterMs;  // from the quit; kForever: never
    bool kept;
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class QuitWithAWriteWaiting : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitWithAWriteWaiting, GetsUpToASecondForTheLock) {
    const QuitCase& c = GetParam();
    RecordFolder folder;
    folder.Write(kBefore);
    GameCopy game(folder.Path());
    game.io.lockBusyUntilMs = kForever;
    if (c.waiting == Waiting::Save) {
        game.PerfectGame(10.0F);
    } else {
        game.Erase();
    }
    ASSERT_EQ(game.state.recordSync.pending, c.waiting == Waiting::Save ? PendingWrite::Save : PendingWrite::Erase);

    const double quitAt = game.io.NowMs();
    game.io.lockBusyUntilMs = quitAt + c.lockFreedAfterMs;
    EXPECT_THROW(Quit(game.state, game.io), ProgramEnded);

    EXPECT_TRUE(game.io.windowHidden);
    EXPECT_FALSE(game.io.recordFileOpen());
    const Bytes written = c.waiting == Waiting::Save ? kNewBest : kErasedRecordBytes;
    EXPECT_EQ(folder.Read(), c.kept ? written : kBefore);
    // Waited no longer than the second (and one poll).
    EXPECT_LE(game.io.NowMs() - quitAt, kQuitLockWaitMs + kQuitLockPollMs);
    if (c.kept) {
        EXPECT_TRUE(game.io.reported.empty());
    } else {
        ASSERT_EQ(game.io.reported.size(), 1U);
        EXPECT_NE(game.io.reported[0].find(folder.File().string()), std::string::npos) << game.io.reported[0];
        EXPECT_NE(game.io.reported[0].find("lock"), std::string::npos) << game.io.reported[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quit, QuitWithAWriteWaiting,
    ::testing::Values(QuitCase{"SaveLockFreedSoon", Waiting::Save, 300, true},
                      QuitCase{"SaveLockNeverFreed", Waiting::Save, kForever, false},
                      QuitCase{"EraseLockFreedSoon", Waiting::Erase, 300, true},
                      QuitCase{"EraseLockNeverFreed", Waiting::Erase, kForever, false}),
    [](const auto& p) { return std::string(p.param.name); });

// One start of the program whose games run through the scripted child.
struct Program {
    explicit Program(const RecordFolder& folder, FileCalls* calls = nullptr) {
        io.programFolder = folder.Path();
        if (calls != nullptr) io.UseFileCalls(*calls);
        StartUp(state, io);
    }
    void PlayGame(Reply reply) {
        io.moves.assign(static_cast<std::size_t>(io.questions.size()) + kQuestionCount, {reply, 2000});
        io.Click(Of(Name::Command1));
    }
    DrillState state;
    ScriptedPlayer io{state};
};

// Syncs that take four seconds, as on a stalled NFS server: the double's
// clock moves on while the call runs.
class SlowSync final : public FileCalls {
public:
    explicit SlowSync(FakeServices& io) : io_(io) {}
    int FDataSync(int fd) override {
        io_.Advance(4000);
        ++syncs;
        return FileCalls::FDataSync(fd);
    }
    int syncs = 0;

private:
    FakeServices& io_;
};

TEST(WriteWaitingDuringAGame, IsHeldUntilTheGameEndsSoASlowDiskNeverStretchesIt) {
    RecordFolder folder;
    folder.Write(kBefore);
    Program p(folder);
    SlowSync slow(p.io);
    p.io.UseFileCalls(slow);
    // An erase that found the lock busy, which is free again just after.
    p.io.lockBusyUntilMs = p.io.NowMs() + 50;
    p.io.QueueBoxAnswer(BoxButton::Ok);
    p.io.Click(Of(Name::Command2));
    ASSERT_EQ(p.state.recordSync.pending, PendingWrite::Erase);

    p.PlayGame(Reply::Wrong);
    for (const QuestionTrace& q : p.io.questions) EXPECT_EQ(q.verdictMs - q.startMs, 2000.0) << q.startMs;
    EXPECT_EQ(p.io.questions.back().startMs - p.io.questions.front().startMs, 9 * 3000.0);
    // Written once the game was over.
    EXPECT_EQ(slow.syncs, 1);
    EXPECT_EQ(folder.Read(), kErasedRecordBytes);
    EXPECT_EQ(p.state.recordSync.pending, PendingWrite::None);
}

TEST(WriteOnAFullDisk, WaitsForTheNextGameAndIsTriedAgainThere) {
    RecordFolder folder;
    folder.Write(RecordOf("2026/01/01", 60));
    ScriptedFileCalls calls;
    calls.refuse["pwrite"] = ENOSPC;
    Program p(folder, &calls);
    p.PlayGame(Reply::Right);  // 30 s, a new best time
    EXPECT_EQ(p.io.Caption(Of(Name::jikan)), u"0:30");
    EXPECT_EQ(p.state.recordSync.pending, PendingWrite::Save);
    EXPECT_FALSE(p.io.RetryArmed());  // the disk stays full a while: no timer
    const int writes = p.io.writes;
    for (int i = 0; i < 5; ++i) p.io.ProcessPendingEvents(kRecordRetryMs);
    EXPECT_EQ(p.io.writes, writes);

    calls.refuse.clear();  // space freed
    p.PlayGame(Reply::Wrong);
    EXPECT_EQ(folder.Read(), RecordOf("2026/12/22", 30));
    EXPECT_EQ(p.state.recordSync.pending, PendingWrite::None);
}

TEST(WriteOnAFullDisk, IsTriedAtQuitAndGivenUpWithALine) {
    RecordFolder folder;
    folder.Write(kBefore);
    ScriptedFileCalls calls;
    calls.refuse["pwrite"] = ENOSPC;
    GameCopy game(folder.Path(), {std::nullopt, false, &calls});
    game.PerfectGame(10.0F);
    const std::size_t writesBefore = static_cast<std::size_t>(game.io.writes);
    EXPECT_THROW(Quit(game.state, game.io), ProgramEnded);
    EXPECT_EQ(static_cast<std::size_t>(game.io.writes), writesBefore + 1);
    EXPECT_EQ(folder.Read(), kBefore);
    ASSERT_EQ(game.io.reported.size(), 1U);
    EXPECT_NE(game.io.reported[0].find("0:10"), std::string::npos) << game.io.reported[0];
    EXPECT_NE(game.io.reported[0].find("disk is full"), std::string::npos) << game.io.reported[0];
}

// Killed before each system call in turn, a write that waited (at the
// quit, or at the end of the next game) leaves the file as it was or holding
// the new record, never anything else.
struct KillCase {
    const char* name;
    std::function<void(const RecordFolder&, FileCalls&)> run;
    Bytes written;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class WaitingWriteKilled : public ::testing::TestWithParam<KillCase> {};

TEST_P(WaitingWriteKilled, LeavesTheOldRecordOrTheNewOne) {
    RecordFolder folder;
    folder.Write(kBefore);
    ScriptedFileCalls counted;
    GetParam().run(folder, counted);
    ASSERT_EQ(folder.Read(), GetParam().written);
    const int steps = static_cast<int>(counted.log.size());

    std::set<Bytes> seen;
    for (int kill = 1; kill <= steps; ++kill) {
        SCOPED_TRACE(counted.log[static_cast<std::size_t>(kill - 1)]);
        folder.Write(kBefore);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ScriptedFileCalls calls;
            calls.killBefore = kill;
            GetParam().run(folder, calls);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const Bytes left = folder.Read();
        EXPECT_TRUE(left == kBefore || left == GetParam().written);
        seen.insert(left);
    }
    // The kills reached both sides of the write.
    EXPECT_EQ(seen, (std::set<Bytes>{kBefore, GetParam().written}));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, WaitingWriteKilled,
    ::testing::Values(
        KillCase{"AtQuit",
                 [](const RecordFolder& folder, FileCalls& calls) {
                     GameCopy game(folder.Path(), {std::nullopt, false, &calls});
                     game.io.lockBusyUntilMs = kForever;
                     game.PerfectGame(10.0F);
                     game.io.lockBusyUntilMs = game.io.NowMs() + 300;
                     try {
                         Quit(game.state, game.io);
                     } catch (const ProgramEnded&) {
                     }
                 },
                 kNewBest},
        KillCase{"AfterTheNextGame",
                 [](const RecordFolder& folder, FileCalls& calls) {
                     Program p(folder, &calls);
                     p.io.lockBusyUntilMs = p.io.NowMs() + 50;
                     p.io.QueueBoxAnswer(BoxButton::Ok);
                     p.io.Click(Of(Name::Command2));
                     p.PlayGame(Reply::Wrong);
                 },
                 kErasedRecordBytes}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace drill::testing
