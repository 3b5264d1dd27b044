// The best-record file through real files in a fresh folder per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/colors.h"
#include "engine/texts.h"
#include "records/best_record.h"
#include "records/record_update.h"
#include "tests/core/record_folder.h"
#include "tests/support/fake_services.h"

namespace drill::testing {
namespace {

// Ten characters, the width of the stored date field. The text that the erase puts on screen is
// one blank shorter, so the tests tell a loaded erased record from one erased in this run by this
// constant.
const std::u16string kErasedTen = u" - - - -  ";

// Each test writes or blocks the file first, then calls Load, and Restart stands for closing the
// program and starting it again on the same folder.
class BestRecord : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the services go first, while the state they were
    // built on still exists, and the folder goes last, when nothing holds its file any more.
    RecordFolder folder;
    std::unique_ptr<DrillState> state;
    std::unique_ptr<FakeServices> io;

    void SetUp() override { Restart(); }

    // A new run of the program: zeroed state, a new window, the same folder.
    void Restart() {
        // The old services were built on the old state, so they must go before the next line
        // replaces it.
        io.reset();
        state = std::make_unique<DrillState>();
        io = std::make_unique<FakeServices>(*state);
        io->programFolder = folder.Path();
    }
    // Kept apart from Restart so that a test can still prepare the file, the program folder or a
    // failure before the file is opened.
    void Load() { LoadBestRecord(*state, *io); }
    const std::u16string& Jikan() { return io->Caption(Of(Name::jikan)); }
    const std::u16string& Namae() { return io->Caption(Of(Name::namae)); }
};

TEST_F(BestRecord, PathIsTheProgramFolderAndTheName) {
    // The name is joined correctly to a folder with or without a trailing slash, and to the root
    // itself.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/game", "/opt/game/48216.rnk"}, {"/opt/game/", "/opt/game/48216.rnk"}, {"/", "/48216.rnk"}};
    for (const auto& [dir, expected] : cases) {
        io->programFolder = dir;
        EXPECT_EQ(RecordFilePath(*io), std::filesystem::path(expected));
    }
}

TEST_F(BestRecord, NoFileCreatesAnEmptyOneAndShowsNoRecord) {
    ASSERT_FALSE(folder.FileExists());
    Load();
    ASSERT_TRUE(folder.FileExists());
    EXPECT_EQ(std::filesystem::file_size(folder.File()), 0U);
    EXPECT_TRUE(io->recordFileOpen());
    // 3600 stands for "no record": any shorter perfect game beats it. It is 1:00:00, and the time
    // text leaves out the hour and the tens of minutes, which gives the 0:00 below.
    EXPECT_EQ(state->bestSeconds, 3600);
    EXPECT_EQ(Jikan(), u"0:00");
    EXPECT_EQ(Namae(), u"");  // ten code-0 characters show as nothing
    EXPECT_EQ(state->bestRec, RankRecord{});
    EXPECT_EQ(state->bestDate, FixedText10{});
    EXPECT_EQ(io->writes, 0);
    // The size is checked again after closing, so that a write put off until the close would be
    // noticed too.
    io->BestRecordFile().Close();
    EXPECT_EQ(std::filesystem::file_size(folder.File()), 0U);
}

// Cuts its own copy to the first n bytes. Keep n within the length of b, since a larger n would
// lengthen it instead.
Bytes Prefix(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

// bestSeconds is the time to beat after the load, recSeconds the number as the file gives it. They
// differ when the stored number is zero or negative: -5 stays in the record while the time to beat
// becomes 3600.
struct LoadCase {
    const char* what;
    Bytes file;
    std::int16_t bestSeconds;
    std::int16_t recSeconds;
    std::u16string jikan;
    std::u16string namae;  // also what bestDate holds
};

TEST_F(BestRecord, LoadsWhatTheFileHoldsAndLeavesItUnchanged) {
    // A file of one byte fills one date character; the other nine stay code 0 and count in the
    // comparison.
    const std::u16string nine0(9, u'\0');
    // A record is ten date bytes, then the seconds as a signed 16-bit number, low byte first: 0x5F
    // 0x00 is 95, shown as 1:35. Bytes that a short file lacks count as zero, so eleven bytes
    // ending in 180 still give 180, while ten bytes give 0 and so no record. 32767 s is 9:06:07,
    // of which 6:07 is shown.
    const LoadCase cases[] = {
        {"95 seconds", {0x32, 0x30, 0x31, 0x38, 0x2F, 0x31, 0x31, 0x2F, 0x30, 0x35, 0x5F, 0x00},
         95, 95, u"1:35", u"2018/11/05"},
        {"180 seconds: the erased text whatever the date", RecordOf("2020/01/02", 180), 180, 180, u"3:00",
         kErasedTen},
        {"0 seconds: no record", RecordOf("2019/07/07", 0), 3600, 0, u"0:00", u"2019/07/07"},
        {"1 byte", {0x32}, 3600, 0, u"0:00", u"2" + nine0},
        {"10 bytes", Prefix(RecordOf("2021/03/04", 95), 10), 3600, 0, u"0:00", u"2021/03/04"},
        {"11 bytes, low byte 180", Prefix(RecordOf("2021/03/04", 180), 11), 180, 180, u"3:00", kErasedTen},
        {"11 bytes, low byte 95", Prefix(RecordOf("2021/03/04", 95), 11), 95, 95, u"1:35", u"2021/03/04"},
        {"negative seconds: no game has them, so no record", RecordOf("2022/02/02", -5), 3600, -5, u"0:00",
         u"2022/02/02"},
        {"the lowest int16", RecordOf("2022/02/02", -32768), 3600, -32768, u"0:00", u"2022/02/02"},
        {"the highest int16", RecordOf("2022/02/02", 32767), 32767, 32767, u"6:07", u"2022/02/02"},
        {"non-ASCII date bytes: half-width kana, else a replacement character",
         {0xB1, 0xB2, 0x80, 0xFF, 0x32, 0x30, 0x32, 0x36, 0x20, 0x20, 0x5F, 0x00}, 95, 95, u"1:35",
         u"\uFF71\uFF72\uFFFD\uFFFD2026  "},
        {"a second record is never read", Concat(RecordOf("2023/05/06", 95), RecordOf("2024/01/01", 180)),
         95, 95, u"1:35", u"2023/05/06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes before the write, so that the services of the previous case are gone before the
        // file is replaced.
        Restart();
        folder.Write(c.file);
        Load();
        EXPECT_EQ(state->bestSeconds, c.bestSeconds);
        EXPECT_EQ(state->bestRec.seconds, c.recSeconds);
        EXPECT_EQ(Jikan(), c.jikan);
        EXPECT_EQ(Namae(), c.namae);
        EXPECT_EQ(state->bestDate.Text(), c.namae);
        EXPECT_EQ(io->writes, 0);
        EXPECT_EQ(folder.Read(), c.file);
    }
}

// The erased text replaces the date in bestDate and on screen, while bestRec keeps what was read.
TEST_F(BestRecord, ErasedRecordKeepsItsStoredDateInTheBuffer) {
    folder.Write(RecordOf("2020/01/02", 180));
    Load();
    EXPECT_EQ(state->bestRec.dateText.Text(), u"2020/01/02");
    EXPECT_EQ(state->bestDate.Text(), kErasedTen);
}

// A folder in the file's place cannot be opened as the file; failOpen stands
// for every other reason (permissions, a file held elsewhere).
enum class Blocked { FolderInPlace, FailOpen };

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from BestRecord.
class UnopenableFile : public BestRecord, public ::testing::WithParamInterface<Blocked> {};

TEST_P(UnopenableFile, RunsOnWithNoRecordAndWritesDoNothing) {
    if (GetParam() == Blocked::FolderInPlace) {
        std::filesystem::create_directory(folder.File());
    } else {
        // Must be set before Load, which is where the file gets opened.
        io->failOpen = true;
    }
    Load();
    EXPECT_FALSE(io->recordFileOpen());
    EXPECT_EQ(state->bestSeconds, 3600);
    EXPECT_EQ(Jikan(), u"0:00");
    EXPECT_EQ(Namae(), u"");

    io->QueueBoxAnswer(BoxButton::Ok);
    EraseCommand(*state, *io);
    // Counts the attempt: the erase asks for its write even with no file open, and the new values
    // are shown all the same.
    EXPECT_EQ(io->writes, 1);
    EXPECT_EQ(Jikan(), u"3:00");
    EXPECT_EQ(Namae(), texts::kErasedDate);
    EXPECT_EQ(state->bestSeconds, 180);
    // Nothing was written anywhere: the folder holds at most the blocking folder.
    EXPECT_EQ(folder.FileExists(), GetParam() == Blocked::FolderInPlace);
    if (GetParam() == Blocked::FolderInPlace) {
        EXPECT_TRUE(std::filesystem::is_directory(folder.File()));
    }
    // A default-constructed directory_iterator is the end, so this counts the entries of the
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}),
              GetParam() == Blocked::FolderInPlace ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(BestRecord, UnopenableFile,
                         ::testing::Values(Blocked::FolderInPlace, Blocked::FailOpen),
                         [](const ::testing::TestParamInfo<Blocked>& i) {
                             // Becomes part of the test's name, so each value needs its own text,
                             // made of letters, digits or underscores.
                             return i.param == Blocked::FolderInPlace ? "FolderInPlace" : "FailOpen";
                         });

TEST_F(BestRecord, EraseAnsweredOtherThanOkChangesNothing) {
    // A queued Cancel, and a box closed without an answer (which answers Cancel).
    for (bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "Cancel" : "closed");
        Restart();
        const Bytes file = RecordOf("2018/11/05", 95);
        folder.Write(file);
        // Taken before Load, so that a write by the load would show as well as one by the erase.
        const auto stamp = std::filesystem::last_write_time(folder.File());
        Load();
        const DrillState before = *state;
        // Drops the captions set by the load; whatever is logged from here on comes from the
        // erase.
        io->log.clear();
        if (queued) io->QueueBoxAnswer(BoxButton::Cancel);

        EraseCommand(*state, *io);

        ASSERT_EQ(io->boxCalls.size(), 1U);
        EXPECT_EQ(io->boxCalls[0].text, u"さいこう　きろくを　けしますか？");
        EXPECT_EQ(io->boxCalls[0].title, u"こたえて");
        EXPECT_EQ(io->boxCalls[0].defaultButton, BoxButton::Cancel);
        EXPECT_EQ(io->writes, 0);
        EXPECT_TRUE(io->log.empty());
        EXPECT_EQ(state->bestRec, before.bestRec);
        EXPECT_EQ(state->bestSeconds, 95);
        EXPECT_EQ(Jikan(), u"1:35");
        EXPECT_EQ(Namae(), u"2018/11/05");
        io->BestRecordFile().Close();
        EXPECT_EQ(folder.Read(), file);
        EXPECT_EQ(std::filesystem::last_write_time(folder.File()), stamp);
    }
}

TEST_F(BestRecord, EraseWithOkStoresTheErasedRecord) {
    // A second record behind the first shows that the erase overwrites twelve bytes in place and
    // does not shorten the file.
    const Bytes second = RecordOf("2024/01/01", 77);
    folder.Write(Concat(RecordOf("2018/11/05", 95), second));
    Load();
    // This colour and the times below differ from a fresh start, so a reset of either by the erase
    // would be noticed.
    io->SetBackColor(Of(Name::jikan), ColorReady);
    state->todaySeconds = {50, 60, 180, 180, 180};
    io->log.clear();
    io->QueueBoxAnswer(BoxButton::Ok);

    EraseCommand(*state, *io);

    EXPECT_EQ(io->writes, 1);
    EXPECT_EQ(folder.Read(), Concat(kErasedRecordBytes, second));  // bytes after record 1 untouched
    EXPECT_EQ(state->bestSeconds, 180);
    EXPECT_EQ(state->bestRec.seconds, 180);
    EXPECT_EQ(state->bestRec.dateText.Text(), kErasedTen);
    EXPECT_EQ(Jikan(), u"3:00");
    EXPECT_EQ(Namae(), u" - - - - ");  // nine characters
    // What the erase leaves alone.
    EXPECT_EQ(state->bestDate.Text(), u"2018/11/05");
    EXPECT_EQ(io->View(Of(Name::jikan)).back, ColorReady);
    EXPECT_EQ(state->todaySeconds, (std::array<std::int16_t, 5>{50, 60, 180, 180, 180}));
    EXPECT_EQ(io->log, (std::vector<std::string>{"caption jikan", "caption namae"}));

    // The next run takes the text from the ten-character bestDate, so one more blank follows than
    // right after the erase.
    Restart();
    Load();
    EXPECT_EQ(Namae(), kErasedTen);
    EXPECT_EQ(Jikan(), u"3:00");
    EXPECT_EQ(state->bestSeconds, 180);
}

// Ten bytes of erased text and two of seconds, though the file held nothing before.
TEST_F(BestRecord, EraseOfAnEmptyFileWritesExactlyTwelveBytes) {
    Load();
    io->QueueBoxAnswer(BoxButton::Ok);
    EraseCommand(*state, *io);
    EXPECT_EQ(folder.Read(), kErasedRecordBytes);
}

// Screen and state do not wait for the write to succeed. The file keeps its 95 s, so the next
// start would show 1:35 again.
TEST_F(BestRecord, FailedWriteStillShowsTheNewValues) {
    const Bytes file = RecordOf("2018/11/05", 95);
    folder.Write(file);
    Load();
    io->failWrite = true;
    io->QueueBoxAnswer(BoxButton::Ok);
    EraseCommand(*state, *io);
    EXPECT_EQ(io->writes, 1);
    EXPECT_EQ(state->bestSeconds, 180);
    EXPECT_EQ(state->bestRec.seconds, 180);
    EXPECT_EQ(Jikan(), u"3:00");
    EXPECT_EQ(Namae(), u" - - - - ");
    EXPECT_EQ(folder.Read(), file);
}

// 180 s doubles as the mark of an erased record. A game of 179.6 s beats the erased record but is
// stored as 180, so its date shows for the rest of this run, and the next load takes the record
// for an erased one, although the file holds the real date.
TEST_F(BestRecord, BestOfExactly180AfterAnEraseShowsTheErasedTextNextTime) {
    folder.Write(kErasedRecordBytes);
    Load();
    io->today = u"2026/12/22";
    state->todaySeconds = {180, 180, 180, 180, 180};
    state->gameSeconds = 179.6F;
    UpdateRecords(*state, *io);
    EXPECT_EQ(state->bestSeconds, 180);
    EXPECT_EQ(Namae(), u"2026/12/22");
    EXPECT_EQ(folder.Read(), RecordOf("2026/12/22", 180));

    Restart();
    Load();
    EXPECT_EQ(Jikan(), u"3:00");
    EXPECT_EQ(Namae(), kErasedTen);
}

}  // namespace
}  // namespace drill::testing
