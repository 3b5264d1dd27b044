// The start-up step, through the test double, with a real record file in a
// fresh program folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fixed_text.h"
#include "engine/game_constants.h"
#include "game/game_controller.h"
#include "game/startup.h"
#include "engine/texts.h"
#include "tests/core/record_folder.h"
#include "tests/support/fake_services.h"
#include "tests/support/scripted_player.h"

namespace drill::testing {
namespace {

// Puts the window and runtime calls that leave no trace in the control log
// into it, so that the order of every start-up step shows in one list.
class OrderedFake : public FakeServices {
public:
    using FakeServices::FakeServices;
    // Like the other overrides here, it logs first and then hands the call to the base, so the
    // fake's own fields are still filled in and the other tests can check them.
    void SetWindowCaption(std::u16string_view text) override {
        log.emplace_back("window caption");
        FakeServices::SetWindowCaption(text);
    }
    void SeedRandom() override {
        log.emplace_back("seed");
        FakeServices::SeedRandom();
    }
    void SetWindowWidthTwips(int twips) override {
        log.push_back("width " + std::to_string(twips));
        FakeServices::SetWindowWidthTwips(twips);
    }
    // Callers get the logging wrapper instead of the base's storage, and the wrapper passes their
    // calls on.
    RecordStorage& BestRecordFile() override { return orderedFile_; }

private:
    // The record file's opens, in the same list.
    class OrderedFile final : public RecordStorage {
    public:
        explicit OrderedFile(OrderedFake& fake) : fake_(fake) {}
        RecordOpen Open(const std::filesystem::path& path, RecordCreate create,
                        const std::optional<RecordBytes>& seed) override {
            // Opening is the one file call that is logged; reads, writes, locks and closing pass
            // through silently and so never appear in the expected list.
            fake_.log.emplace_back("open record file");
            return File().Open(path, create, seed);
        }
        std::optional<RecordBytes> Read(int recordNumber) override { return File().Read(recordNumber); }
        RecordWrite Write(int recordNumber, const RecordBytes& bytes) override { return File().Write(recordNumber, bytes); }
        RecordLock TryLock() override { return File().TryLock(); }
        void Unlock() override { File().Unlock(); }
        void Close() override { File().Close(); }

    private:
        // The base is named explicitly to get round the virtual call. A plain BestRecordFile()
        // would return this wrapper again, and every file call would recurse without end.
        RecordStorage& File() { return fake_.FakeServices::BestRecordFile(); }
        OrderedFake& fake_;
    };
    // Handing out *this during construction works because the wrapper only keeps the reference and
    // the base part is already built.
    OrderedFile orderedFile_{*this};
};

class StartUpStep : public ::testing::Test {
protected:
    RecordFolder folder;
    DrillState state;
    OrderedFake io{state};
    void SetUp() override { io.programFolder = folder.Path(); }
};

// The whole list is compared, so an extra, missing or swapped call fails as well. The record file
// has to be open before the best record can be shown from it.
TEST_F(StartUpStep, RunsEveryStepInOrder) {
    StartUp(state, io);
    EXPECT_EQ(io.log, (std::vector<std::string>{
                          "window caption", "seed", "width 10315", "open record file",
                          "caption jikan", "caption namae",  // the best record
                          "caption jikan1(0)", "caption jikan1(1)", "caption jikan1(2)",
                          "caption jikan1(3)", "caption jikan1(4)",
                          "hide Line5", "hide Line6", "caption Label7"}));
}

TEST_F(StartUpStep, ShowsTheStartScreen) {
    StartUp(state, io);
    EXPECT_EQ(io.windowCaption, u"ぐんぐんのびよう！ すうじのもり");
    EXPECT_EQ(io.seedCalls, 1);
    // Start-up seeds the random source but takes no number from it.
    EXPECT_EQ(io.randomDraws, 0);
    EXPECT_EQ(io.widthTwips, 10315);
    EXPECT_EQ(io.Caption(Of(Name::Label7)), u"「スタート」ボタンをおしましょう！");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(state.todaySeconds[static_cast<std::size_t>(i)], 180) << i;
        EXPECT_EQ(io.Caption(jikan1(i)), u"3:00") << i;
    }
    EXPECT_FALSE(io.View(Of(Name::Line5)).visible);
    EXPECT_FALSE(io.View(Of(Name::Line6)).visible);
    EXPECT_TRUE(io.View(Of(Name::Shape1)).visible);  // stays until the first question
    EXPECT_EQ(state.questionCount, 10);
    EXPECT_EQ(state.answerLimit, 10);
    EXPECT_EQ(io.timerInterval, 0);  // the stopwatch runs only in a game
}

// A missing record has three faces: the time to beat is 3600, the screen says 0:00, and the record
// in memory keeps its zeros. With 3600 in state, a first game under an hour counts as a new best.
TEST_F(StartUpStep, NoRecordFileGivesAnEmptyFileAndTheNoRecordTime) {
    StartUp(state, io);
    EXPECT_TRUE(folder.FileExists());
    EXPECT_TRUE(folder.Read().empty());
    EXPECT_EQ(state.bestSeconds, 3600);
    EXPECT_EQ(io.Caption(Of(Name::jikan)), u"0:00");
    EXPECT_EQ(state.bestRec.seconds, 0);
    EXPECT_EQ(state.bestRec.dateText.Text(), std::u16string(10, u'\0'));
    EXPECT_EQ(state.bestDate.Text(), std::u16string(10, u'\0'));
    // Creating the file is not counted as a write, and no placeholder record is put into it.
    EXPECT_EQ(io.writes, 0);
}

TEST_F(StartUpStep, LeavesTheGameFieldsAtZeroUntilTheFirstGame) {
    StartUp(state, io);
    // pickedButton is 0, not -1, until the first question sets it.
    EXPECT_EQ(state.pickedButton, 0);
    EXPECT_EQ(state.answered, 0);
    EXPECT_EQ(state.correctCount, 0);
    EXPECT_EQ(state.correctButton, 0);
    EXPECT_EQ(state.gameStart, 0.0F);
    EXPECT_EQ(state.gameSeconds, 0.0F);
    EXPECT_EQ(state.leadPart, 0.0F);
}

TEST_F(StartUpStep, ReadsTheBestTimeThatTheFileHolds) {
    folder.Write(RecordOf("2026/11/05", 95));
    StartUp(state, io);
    EXPECT_EQ(state.bestSeconds, 95);
    EXPECT_EQ(io.Caption(Of(Name::jikan)), u"1:35");
    EXPECT_EQ(io.Caption(Of(Name::namae)), u"2026/11/05");
    // Loading leaves the file byte for byte as it was.
    EXPECT_EQ(folder.Read(), RecordOf("2026/11/05", 95));
}

struct FixedTextCase {
    std::u16string stored;
    std::u16string held;
};

// The text held is ten characters long in each case. A nine-character text gets one blank, a
// longer one is cut after the tenth, and an empty one becomes ten blanks, which differs from the
// ten NULs of a text never assigned.
TEST(FixedText10, PadsShortTextsAndCutsLongOnes) {
    EXPECT_EQ(FixedText10().Text(), std::u16string(10, u'\0'));  // never stored into
    const FixedTextCase cases[] = {
        {u" - - - - ", u" - - - -  "},
        {u"2026/12/22", u"2026/12/22"},
        {u"2026/12/22 extra", u"2026/12/22"},
        {u"", u"          "},
    };
    for (const auto& c : cases) {
        // A new object for each case, so that no characters of the previous text can remain.
        FixedText10 t;
        t.Assign(c.stored);
        EXPECT_EQ(t.Text(), c.held);
        EXPECT_EQ(t.Text().size(), 10U);
    }
}

// Two program runs share one folder. The best time of 30 s comes back because it is in the record
// file; today's five live only in state, so the second run begins again at 180.
TEST(Restart, TodaysFiveStartAgainWhileTheBestTimeIsReadBack) {
    RecordFolder folder;
    {
        // The first run has its own state and fake, which are gone before the second starts, so
        // what carries over has to come from the file.
        DrillState state;
        ScriptedPlayer io(state);
        io.programFolder = folder.Path();
        io.moves.assign(kQuestionCount, {Reply::Right, 2000});
        StartUp(state, io);
        // This one click plays the whole game, with the moves set above as the answers.
        io.Click(Of(Name::Command1));
        ASSERT_EQ(state.todaySeconds[0], 30);  // ten answers at 2 s, ten pauses of 1 s
        ASSERT_EQ(io.Caption(jikan1(0)), u"0:30");
        // Closed as at the end of a program, before the second run opens the same file.
        io.BestRecordFile().Close();
    }
    DrillState state;
    FakeServices io(state);
    io.programFolder = folder.Path();
    StartUp(state, io);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(state.todaySeconds[static_cast<std::size_t>(i)], 180) << i;
        EXPECT_EQ(io.Caption(jikan1(i)), u"3:00") << i;
    }
    EXPECT_EQ(state.bestSeconds, 30);
    EXPECT_EQ(io.Caption(Of(Name::jikan)), u"0:30");
    EXPECT_EQ(io.Caption(Of(Name::namae)), u"2026/12/22");
}

}  // namespace
}  // namespace drill::testing
