// The WAV header reader: which files the player takes, and how long they sound.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <ostream>
#include <string>

#include "sound_wav_bytes.h"
#include "sound/wav_info.h"

namespace drill {
namespace {

using test::Bytes;
using test::Chunk;
using test::DataChunk;
using test::FmtChunk;
using test::FmtFields;
using test::Riff;

// Takes its bytes by value, so kGood stays whole for the other cases. A size above the current
// length would pad with zeros instead of cutting, so callers pass one below it.
Bytes Cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

// One file that must be accepted, with what the reader should report. A frame is one sample for
// every channel: Pcm8Stereo holds 8000 bytes at 2 bytes a frame, which gives 4000 frames, or 500
// ms at 8000 Hz.
struct GoodCase {
    // Also becomes the last part of the test's name, so it must be unique within the suite and
    // hold only letters, digits and underscores.
    std::string name;
    Bytes bytes;
    int channels;
    int sampleRate;
    int bits;
    std::uint32_t frames;
    // Whole milliseconds, rounded up: a single frame at 44100 Hz lasts about 0.02 ms and is
    // expected as 1, while 441 frames make exactly 10.
    long long durationMs;
};
// Test listings show the case's name, not its bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class WavGood : public testing::TestWithParam<GoodCase> {};

TEST_P(WavGood, IsTakenWithItsFormatAndLength) {
    const GoodCase& c = GetParam();
    const auto info = ParseWav(c.bytes);
    // Stops the test here on a refusal, since the checks below dereference the optional.
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->channels, c.channels);
    EXPECT_EQ(info->sampleRate, c.sampleRate);
    EXPECT_EQ(info->bitsPerSample, c.bits);
    EXPECT_EQ(info->Frames(), c.frames);
    EXPECT_EQ(info->Duration().count(), c.durationMs);
}

// The sizes are written as bytes per frame times frames. OddSampleByteIgnored has 883 bytes at 2 a
// frame, so 441 frames count and the last byte is dropped.
INSTANTIATE_TEST_SUITE_P(
    Headers, WavGood,
    testing::Values(
        GoodCase{"Pcm16Mono", Riff({FmtChunk({}), DataChunk(44100 * 2)}), 1, 44100, 16, 44100,
                 1000},
        GoodCase{"OneFrameRoundsUp", Riff({FmtChunk({}), DataChunk(2)}), 1, 44100, 16, 1, 1},
        GoodCase{"Pcm8Stereo",
                 Riff({FmtChunk({.channels = 2, .sampleRate = 8000, .bitsPerSample = 8}),
                       DataChunk(2 * 4000)}),
                 2, 8000, 8, 4000, 500},
        GoodCase{"Float32",
                 Riff({FmtChunk({.format = 3, .bitsPerSample = 32}), DataChunk(4 * 441)}), 1, 44100,
                 32, 441, 10},
        GoodCase{"ExtensiblePcm", Riff({FmtChunk({.subFormat = 1}), DataChunk(2 * 4410)}), 1, 44100,
                 16, 4410, 100},
        // An odd-sized chunk before the sound is skipped with its pad byte.
        GoodCase{"OtherChunksFirst",
                 Riff({Chunk("LIST", Bytes(7, 'x')), FmtChunk({}), Chunk("fact", Bytes(4, 0)),
                       DataChunk(2 * 441)}),
                 1, 44100, 16, 441, 10},
        // A file cut short counts only the samples it holds.
        GoodCase{"DataClaimsMoreThanPresent",
                 Riff({FmtChunk({}), Chunk("data", Bytes(2 * 441, 0), 0xFFFFFFFFU)}), 1, 44100, 16,
                 441, 10},
        GoodCase{"OddSampleByteIgnored", Riff({FmtChunk({}), DataChunk(2 * 441 + 1)}), 1, 44100, 16,
                 441, 10}),
    [](const testing::TestParamInfo<GoodCase>& i) { return i.param.name; });

// One file that must be refused. The test sees only an empty result, not the reason, so a case
// proves its point only if nothing else in the file is wrong.
struct BadCase {
    std::string name;
    Bytes bytes;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class WavBroken : public testing::TestWithParam<BadCase> {};

TEST_P(WavBroken, IsRefused) {
    EXPECT_FALSE(ParseWav(GetParam().bytes).has_value());
}

// 441 frames of 16-bit mono silence. The cuts below count from its start: 11 bytes is one short of
// the 12-byte RIFF header, 30 leaves 10 of the 16 fmt bytes, and 36 ends where the data chunk
// would begin.
const Bytes kGood = Riff({FmtChunk({}), DataChunk(2 * 441)});

// Other fields are kept plausible around the fault. NoChannels sets blockAlign to 2 because the
// derived value would be 0, NineChannels carries 18 bytes, one full frame of 9 * 2, and
// BlockAlignWrong says 4 where 1 * 16 / 8 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Headers, WavBroken,
    testing::Values(
        BadCase{"Empty", {}}, BadCase{"ShorterThanRiffHeader", Cut(kGood, 11)},
        BadCase{"NotRiff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        BadCase{"NotWave", Riff({FmtChunk({}), DataChunk(2)}, "AVI ")},
        BadCase{"TextFile",
                Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n', 'x'}},
        BadCase{"CutInsideFmt", Cut(kGood, 12 + 8 + 10)},
        BadCase{"CutBeforeData", Cut(kGood, 12 + 8 + 16)},
        BadCase{"NoFmt", Riff({DataChunk(2 * 441)})},
        BadCase{"DataBeforeFmt", Riff({DataChunk(2 * 441), FmtChunk({})})},
        BadCase{"NoData", Riff({FmtChunk({})})},
        BadCase{"EmptyData", Riff({FmtChunk({}), DataChunk(0)})},
        BadCase{"LessThanOneFrame", Riff({FmtChunk({.channels = 2}), DataChunk(3)})},
        BadCase{"FmtTooShort", Riff({Chunk("fmt ", Bytes(12, 1)), DataChunk(2)})},
        BadCase{"Compressed", Riff({FmtChunk({.format = 2}), DataChunk(2)})},
        BadCase{"ExtensibleCompressed", Riff({FmtChunk({.subFormat = 2}), DataChunk(2)})},
        BadCase{"NoChannels", Riff({FmtChunk({.channels = 0, .blockAlign = 2}), DataChunk(2)})},
        BadCase{"NineChannels", Riff({FmtChunk({.channels = 9}), DataChunk(18)})},
        BadCase{"NoSampleRate", Riff({FmtChunk({.sampleRate = 0}), DataChunk(2)})},
        BadCase{"Pcm24", Riff({FmtChunk({.bitsPerSample = 24}), DataChunk(3)})},
        BadCase{"Float64", Riff({FmtChunk({.format = 3, .bitsPerSample = 64}), DataChunk(8)})},
        BadCase{"BlockAlignWrong", Riff({FmtChunk({.blockAlign = 4}), DataChunk(8)})},
        // A chunk size that runs past the end of the file hides the rest.
        BadCase{"ChunkSizePastEnd",
                Riff({Chunk("LIST", Bytes(4, 0), 0x7FFFFFF0U), FmtChunk({}), DataChunk(2)})}),
    [](const testing::TestParamInfo<BadCase>& i) { return i.param.name; });

TEST(WavFile, IsReadFromDiskAndAbsentPathsGiveNothing) {
    // Deletes the folder and the file in it when the test ends, also after a failed assertion.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    test::WriteFile(root / "cue.wav", test::SilentWav(250));

    const auto info = ReadWavInfo(root / "cue.wav");
    ASSERT_TRUE(info.has_value());
    // SilentWav counts 44 frames a millisecond, not 44.1, so 250 ms becomes 11000 frames, slightly
    // under the time asked for.
    EXPECT_EQ(info->Frames(), 250U * 44U);
    EXPECT_FALSE(ReadWavInfo(root / "missing.wav").has_value());
    // Differs from the missing path: on Linux a folder can be opened for reading, and only the
    // read itself fails.
    EXPECT_FALSE(ReadWavInfo(root).has_value());  // a folder
}

// What the player hands the sound output: the data chunk's whole frames,
// wherever the chunk lies, and whether they are float.
TEST(WavFile, SamplesAreTheDataChunksWholeFrames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    struct Case {
        const char* name;
        Bytes bytes;
        bool isFloat;
        Bytes samples;
    };
    // The first case has 5 data bytes at 2 a frame, so the fifth is dropped, and its 3-byte LIST
    // chunk needs a pad byte skipped. In the second the float code 3 stands only in the extensible
    // subformat, and 8 bytes make two whole frames.
    const Case cases[] = {
        {"Pcm16AfterAnOddChunk",
         Riff({Chunk("LIST", Bytes{9, 9, 9}), FmtChunk({}), Chunk("data", Bytes{1, 2, 3, 4, 5})}),
         false, Bytes{1, 2, 3, 4}},
        {"FloatExtensible",
         Riff({FmtChunk({.bitsPerSample = 32, .subFormat = 3}),
               Chunk("data", Bytes{1, 2, 3, 4, 5, 6, 7, 8})}),
         true, Bytes{1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        test::WriteFile(root / "cue.wav", c.bytes);
        const auto file = ReadWav(root / "cue.wav");
        // The cases share one test, so the name tells which one failed. A refusal here also ends
        // the loop, leaving later cases unrun, whereas the EXPECT lines let it go on.
        ASSERT_TRUE(file.has_value()) << c.name;
        EXPECT_EQ(file->info.isFloat, c.isFloat) << c.name;
        EXPECT_EQ(file->samples, c.samples) << c.name;
    }
}

}  // namespace
}  // namespace drill
