/*
 * Builds WAV files in memory, byte by byte, and writes them to disk for the sound tests. Samples
 * and format fields become chunks, and Riff joins the finished chunks in the order given. Sizes
 * and fields are written as passed, unchecked, so a test can also make a malformed file.
 */
#include "sound_wav_bytes.h"

#include <fstream>

namespace drill::test {
namespace {

// Lowest byte first, as RIFF wants: 0x1234 in 2 bytes gives 34 12; higher bytes are dropped.
void Put(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutId(Bytes& b, std::string_view id) {
    for (char c : id) b.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace

// declaredSize changes only the size written in the header, never the bytes that follow.
Bytes Chunk(std::string_view id, const Bytes& body, std::optional<std::uint32_t> declaredSize) {
    Bytes b;
    PutId(b, id);
    Put(b, declaredSize.value_or(static_cast<std::uint32_t>(body.size())), 4);
    b.insert(b.end(), body.begin(), body.end());
    // Chunks start on even offsets; the pad byte is not counted in the size, so a 3-byte body
    // still declares 3.
    if (body.size() % 2 == 1) b.push_back(0);
    return b;
}

Bytes FmtChunk(const FmtFields& f) {
    // A blockAlign of 0 means derive it: 2 channels of 16 bits give 4.
    const auto align = f.blockAlign != 0
                           ? f.blockAlign
                           : static_cast<std::uint16_t>(f.channels * f.bitsPerSample / 8);
    Bytes body;
    Put(body, f.subFormat != 0 ? 0xFFFEU : f.format, 2);
    Put(body, f.channels, 2);
    Put(body, f.sampleRate, 4);
    Put(body, f.sampleRate * align, 4);
    Put(body, align, 2);
    Put(body, f.bitsPerSample, 2);
    if (f.subFormat != 0) {
        Put(body, 22, 2);               // extension size
        Put(body, f.bitsPerSample, 2);  // valid bits
        Put(body, 0, 4);                // channel mask
        Put(body, f.subFormat, 2);      // GUID: format tag, then the fixed tail
        for (std::uint8_t g :
             {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            body.push_back(g);
    }
    return Chunk("fmt ", body);
}

Bytes DataChunk(std::uint32_t bytes) {
    return Chunk("data", Bytes(bytes, 0));
}

Bytes Riff(const std::vector<Bytes>& chunks, std::string_view form) {
    Bytes inner;
    PutId(inner, form);
    for (const Bytes& c : chunks) inner.insert(inner.end(), c.begin(), c.end());
    Bytes b;
    PutId(b, "RIFF");
    // Counts the form id and the chunks, not the 8 bytes of this header.
    Put(b, static_cast<std::uint32_t>(inner.size()), 4);
    b.insert(b.end(), inner.begin(), inner.end());
    return b;
}

Bytes SilentWav(int ms) {
    // Integer division gives 44, so 20 ms makes 20 * 44 * 2 = 1760 data bytes.
    constexpr std::uint32_t kFramesPerMs = 44100 / 1000;
    return Riff({FmtChunk({}), DataChunk(static_cast<std::uint32_t>(ms) * kFramesPerMs * 2)});
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace drill::test
