/*
 * Turns a RankRecord into the bytes of record 1 and back, the date character by character through
 * ByteOf and CharOf, the seconds as two bytes. An ASCII date and any value of seconds come back
 * unchanged.
 */
#include "records/record_bytes.h"

#include <cstddef>

namespace drill {

namespace {

constexpr std::size_t kDateBytes = FixedText10::kLength;
constexpr std::uint8_t kUnmappable = '?';  // what the code page writes for a character it lacks
constexpr char16_t kAsciiLast = 0x7F;
// Single-byte half-width katakana of the Japanese code page.
constexpr std::uint8_t kKanaFirstByte = 0xA1;
constexpr std::uint8_t kKanaLastByte = 0xDF;
constexpr char16_t kKanaFirstChar = 0xFF61;
constexpr char16_t kReplacement = 0xFFFD;

std::uint8_t ByteOf(char16_t c) {
    return c <= kAsciiLast ? static_cast<std::uint8_t>(c) : kUnmappable;
}

char16_t CharOf(std::uint8_t b) {
    if (b <= kAsciiLast) return b;
    if (b >= kKanaFirstByte && b <= kKanaLastByte) {
        // Byte 0xB1 lies 0x10 past the first, so it becomes 0xFF71.
        return static_cast<char16_t>(kKanaFirstChar + (b - kKanaFirstByte));
    }
    // Reached by 0x80 to 0xA0 and by 0xE0 and up; each byte is decoded alone, so two-byte
    // characters are never joined.
    return kReplacement;
}

}  // namespace

RecordBytes EncodeRankRecord(const RankRecord& rec) {
    RecordBytes bytes{};
    const std::u16string& text = rec.dateText.Text();
    for (std::size_t i = 0; i < kDateBytes; ++i) bytes[i] = ByteOf(text[i]);
    // Unsigned, so that the shift brings in zeros: -2 is 0xFFFE and is stored as FE FF.
    const auto raw = static_cast<std::uint16_t>(rec.seconds);
    bytes[kDateBytes] = static_cast<std::uint8_t>(raw & 0xFFU);
    bytes[kDateBytes + 1] = static_cast<std::uint8_t>(raw >> 8U);
    return bytes;
}

RankRecord DecodeRankRecord(const RecordBytes& bytes) {
    std::u16string text(kDateBytes, u'\0');
    for (std::size_t i = 0; i < kDateBytes; ++i) text[i] = CharOf(bytes[i]);
    RankRecord rec;
    rec.dateText.Assign(text);
    // B4 00 gives 180, and FE FF gives 0xFFFE, which the signed cast turns back into -2.
    const auto raw = static_cast<std::uint16_t>(bytes[kDateBytes] | (bytes[kDateBytes + 1] << 8U));
    rec.seconds = static_cast<std::int16_t>(raw);
    return rec;
}

}  // namespace drill
