// A save or an erase while another process holds the record file's lock:
// the screen shows the new values at once, the game goes on, nothing waits
// on the UI thread, and the write completes from the retry timer once the
// lock is free, against whatever the other process saved meanwhile.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <optional>
#include <string>

#include "engine/record_constants.h"
#include "engine/texts.h"
#include "tests/core/game_copy.h"
#include "tests/core/lock_holder.h"
#include "tests/core/record_folder.h"

namespace drill::testing {
namespace {

struct HeldLock {
    const char* name;
    short type;
    std::optional<std::int16_t> otherSaves;  // what the other copy writes under its lock
    std::int16_t fileAfter;                  // the file's time once both are done
};
void PrintTo(const HeldLock& c, std::ostream* os) { *os << c.name; }

class LockedElsewhere : public ::testing::TestWithParam<HeldLock> {
protected:
    RecordFolder folder;
    void SetUp() override { folder.Write(RecordOf("2026/01/01", 60)); }

    // Passes of the game's event loop, as the window runs them between games.
    static void Run(GameCopy& game, int passes) {
        for (int i = 0; i < passes; ++i) game.io.ProcessPendingEvents(kRecordRetryMs);
    }
};

TEST_P(LockedElsewhere, TheSaveWaitsForItOnTheMainLoopAndKeepsTheFasterTime) {
    const HeldLock& c = GetParam();
    GameCopy game(folder.Path());
    std::optional<Bytes> written;
    if (c.otherSaves) written = RecordOf("2026/12/21", *c.otherSaves);
    LockHolder other(folder.File(), c.type, written);
    ASSERT_TRUE(other.Held());

    bool ownTimerFired = false;
    game.io.At(game.io.NowMs(), [&] { ownTimerFired = true; });
    game.PerfectGame(11.0F);
    EXPECT_EQ(game.Jikan(), u"0:11");  // shown at once
    EXPECT_EQ(game.io.View(Of(Name::jikan)).back, ColorReady);
    EXPECT_TRUE(game.io.RetryArmed());

    Run(game, 5);
    EXPECT_TRUE(ownTimerFired);
    EXPECT_GE(game.io.retriesArmed, 5);  // tried again and again, never waiting
    EXPECT_EQ(game.io.writes, 0);
    EXPECT_EQ(folder.Read(), written.value_or(RecordOf("2026/01/01", 60)));

    other.Release();
    Run(game, 2);
    EXPECT_FALSE(game.io.RetryArmed());
    EXPECT_EQ(folder.Read(), c.fileAfter == 11 ? RecordOf("2026/12/22", 11) : *written);
    EXPECT_EQ(game.state.bestSeconds, c.fileAfter);
    // A better time of the other copy's is shown, and is no new best of ours.
    EXPECT_EQ(game.io.View(Of(Name::jikan)).back, c.fileAfter == 11 ? ColorReady : ColorPlain);
    EXPECT_EQ(game.io.Caption(Of(Name::namae)), c.fileAfter == 11 ? u"2026/12/22" : u"2026/12/21");
}

INSTANTIATE_TEST_SUITE_P(
    Holders, LockedElsewhere,
    ::testing::Values(HeldLock{"CopySavingASlowerTime", F_WRLCK, 13, 11},
                      HeldLock{"CopySavingAFasterTime", F_WRLCK, 9, 9},
                      HeldLock{"ReaderWithAReadLock", F_RDLCK, std::nullopt, 11}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(LockedElsewhereWrites, ALaterSaveOrEraseReplacesThePendingWrite) {
    struct Step {
        const char* name;
        bool eraseFirst;
        Bytes fileAfter;
    };
    const Step steps[] = {
        {"SaveThenErase", false, RecordOf(" - - - - ", 180)},
        {"EraseThenSave", true, RecordOf("2026/12/22", 100)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        RecordFolder folder;
        folder.Write(RecordOf("2026/01/01", 60));
        GameCopy game(folder.Path());
        LockHolder other(folder.File(), F_WRLCK);
        if (step.eraseFirst) {
            game.Erase();
            game.PerfectGame(100.0F);  // beats the erased 3:00 on screen
        } else {
            game.PerfectGame(50.0F);
            game.Erase();
        }
        other.Release();
        game.io.ProcessPendingEvents(kRecordRetryMs);
        EXPECT_EQ(game.io.writes, 1);
        EXPECT_EQ(folder.Read(), step.fileAfter);
    }
}

TEST(LockedElsewhereWrites, APendingSaveGoesFirstWhenTheNextGameFindsTheLockFree) {
    RecordFolder folder;
    folder.Write(RecordOf("2026/01/01", 60));
    GameCopy game(folder.Path());
    LockHolder other(folder.File(), F_WRLCK, RecordOf("2026/12/21", 40));
    game.PerfectGame(30.0F);  // pending
    other.Release();
    game.PerfectGame(45.0F);  // before the retry fires: no new best, but the 30 is written
    EXPECT_EQ(folder.Read(), RecordOf("2026/12/22", 30));
    EXPECT_EQ(game.Jikan(), u"0:30");
    EXPECT_EQ(game.io.View(Of(Name::jikan)).back, ColorPlain);
}

}  // namespace
}  // namespace drill::testing
