// The 12 bytes of a best record and back.
#include <gtest/gtest.h>

#include <string>

#include "records/record_bytes.h"

namespace drill {
namespace {

RankRecord Rec(std::u16string_view date, std::int16_t seconds) {
    RankRecord r;
    r.dateText.Assign(date);
    r.seconds = seconds;
    return r;
}

struct EncodeCase {
    std::u16string date;
    std::int16_t seconds;
    RecordBytes bytes;
};

// Bytes 0 to 9 hold the date, padded with 0x20 when shorter: " - - - - " has nine characters, so
// its bytes end in two spaces. Bytes 10 and 11 hold the seconds, low byte first: 95 is 0x005F,
// stored as 5F 00.
TEST(RankRecordEncode, DateByteForCharacterAndSecondsLittleEndian) {
    const EncodeCase cases[] = {
        {u"2018/11/05", 95, {0x32, 0x30, 0x31, 0x38, 0x2F, 0x31, 0x31, 0x2F, 0x30, 0x35, 0x5F, 0x00}},
        {u" - - - - ", 180, {0x20, 0x2D, 0x20, 0x2D, 0x20, 0x2D, 0x20, 0x2D, 0x20, 0x20, 0xB4, 0x00}},
        {u"ab", -1, {0x61, 0x62, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0xFF, 0xFF}},
        {u"\x7F", 32767, {0x7F, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0xFF, 0x7F}},
        // Characters the single-byte form cannot hold become '?'.
        {u"2026年1月ｱé", -32768, {0x32, 0x30, 0x32, 0x36, 0x3F, 0x31, 0x3F, 0x3F, 0x3F, 0x20, 0x00, 0x80}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeRankRecord(Rec(c.date, c.seconds)), c.bytes) << c.seconds;
    }
}

// A date never assigned encodes as zeros, not as the spaces that pad a short text.
TEST(RankRecordEncode, NeverWrittenDateGivesZeroBytes) {
    const RecordBytes expected{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(EncodeRankRecord(RankRecord{}), expected);
}

TEST(RankRecordDecode, EveryByteValue) {
    for (int b = 0; b < 256; ++b) {
        RecordBytes bytes{};
        bytes.fill(static_cast<std::uint8_t>(b));
        const RankRecord r = DecodeRankRecord(bytes);
        // U+FFFD stands for bytes with no character. 0xA1 to 0xDF map by offset, so 0xB1 gives
        // U+FF71, though encoding that character gives '?'.
        char16_t expected = 0xFFFD;
        if (b <= 0x7F) expected = static_cast<char16_t>(b);
        if (b >= 0xA1 && b <= 0xDF) expected = static_cast<char16_t>(0xFF61 + (b - 0xA1));
        // For byte 0 this expects ten U+0000 characters, so the text must not stop at a NUL.
        EXPECT_EQ(r.dateText.Text(), std::u16string(10, expected)) << b;
    }
}

// 0xA0 and 0xE0 lie just outside the range and must not decode as kana.
TEST(RankRecordDecode, HalfWidthKanaRangeEnds) {
    RecordBytes bytes{0xA0, 0xA1, 0xDF, 0xE0, 0x80, 0xFF, 0x00, 0x41, 0x7F, 0x20, 0x00, 0x00};
    EXPECT_EQ(DecodeRankRecord(bytes).dateText.Text(),
              (std::u16string{0xFFFD, 0xFF61, 0xFF9F, 0xFFFD, 0xFFFD, 0xFFFD, 0x0000, u'A', 0x7F, u' '}));
}

TEST(RankRecordDecode, SecondsAsSigned16Bit) {
    const std::pair<std::pair<std::uint8_t, std::uint8_t>, std::int16_t> cases[] = {
        {{0x5F, 0x00}, 95}, {{0xB4, 0x00}, 180}, {{0x10, 0x0E}, 3600}, {{0xFB, 0xFF}, -5},
        {{0x00, 0x80}, -32768}, {{0xFF, 0x7F}, 32767}, {{0x00, 0x00}, 0},
    };
    // The pair is low byte, then high: 0x10 + 0x0E * 256 = 3600, and 0xFFFB is -5 in two's
    // complement.
    for (const auto& [pair, seconds] : cases) {
        RecordBytes bytes{};
        bytes[10] = pair.first;
        bytes[11] = pair.second;
        EXPECT_EQ(DecodeRankRecord(bytes).seconds, seconds);
    }
}

// Encoding pads "x" to ten bytes, so the decoded record must still equal the unpadded one. All
// these dates are ASCII, since a character replaced by '?' could not come back.
TEST(RankRecord, RoundTripOfTheTextsTheGameStores) {
    for (const auto& rec : {Rec(u"2026/12/22", 94), Rec(u" - - - - ", 180), RankRecord{}, Rec(u"x", -5)}) {
        EXPECT_EQ(DecodeRankRecord(EncodeRankRecord(rec)), rec);
    }
}

}  // namespace
}  // namespace drill
