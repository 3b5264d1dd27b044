// Any bytes as a WAV file: the header reader must not read outside them,
// and whatever it accepts must be a sound the player can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sound/wav_info.h"

namespace {

// The smallest file around its samples: RIFF header, "fmt " chunk header
// and its 16 bytes, "data" chunk header.
constexpr std::size_t kMinHeaderBytes = 12 + 8 + 16 + 8;

void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<drill::WavInfo> info = drill::ParseWav(bytes);
    if (!info) return 0;
    Require(info->channels >= 1 && info->channels <= 8);
    Require(info->sampleRate >= 1 && info->sampleRate <= 384000);
    Require(info->bitsPerSample == 8 || info->bitsPerSample == 16 || info->bitsPerSample == 32);
    Require(info->blockAlign == info->channels * info->bitsPerSample / 8);
    // The samples counted are bytes of this file, after its headers.
    Require(info->dataBytes > 0 && info->dataBytes + kMinHeaderBytes <= size);
    Require(info->Frames() >= 1);
    Require(info->Duration().count() >= 1);
    return 0;
}
