// Builds WAV files byte by byte for the sound tests: a RIFF header and
// chunks whose fields can be set wrong on purpose.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace drill::test {

using Bytes = std::vector<std::uint8_t>;

struct FmtFields {
    std::uint16_t format = 1;  // PCM
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 44100;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t blockAlign = 0;  // 0: channels * bits / 8
    std::uint16_t subFormat = 0;   // not 0: an extensible chunk of that format
};

// One chunk; declaredSize overrides the size field (the body stays as given).
Bytes Chunk(std::string_view id, const Bytes& body,
            std::optional<std::uint32_t> declaredSize = std::nullopt);
Bytes FmtChunk(const FmtFields& f);
Bytes DataChunk(std::uint32_t bytes);  // silence
Bytes Riff(const std::vector<Bytes>& chunks, std::string_view form = "WAVE");

// A 16-bit mono 44.1 kHz file of silence lasting about ms milliseconds.
Bytes SilentWav(int ms);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace drill::test
