#include "sound/wav_info.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

namespace drill {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kRiffHeaderBytes = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t kChunkHeaderBytes = 8;  // id, size
constexpr std::size_t kFmtMinBytes = 16;
constexpr std::size_t kFmtExtensibleBytes = 40;
constexpr std::size_t kSubFormatOffset = 24;  // inside an extensible fmt chunk
constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 384000;
// Cue files are a few hundred kilobytes; anything far larger is not a cue.
constexpr std::uintmax_t kMaxFileBytes = 64U * 1024U * 1024U;

std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool IdIs(std::span<const std::uint8_t> b, std::size_t at, std::string_view id) {
    return std::equal(id.begin(), id.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, std::uint8_t u) { return static_cast<std::uint8_t>(c) == u; });
}

// The format tag that decides the sample type; an extensible chunk carries
// it in the first two bytes of its sub-format GUID.
std::optional<std::uint16_t> EffectiveFormat(std::span<const std::uint8_t> fmt) {
    const std::uint16_t tag = Le16(fmt, 0);
    if (tag != kFormatExtensible) return tag;
    if (fmt.size() < kFmtExtensibleBytes) return std::nullopt;
    return Le16(fmt, kSubFormatOffset);
}

bool FormatIsSane(const WavInfo& w, std::uint16_t format) {
    if (w.channels < 1 || w.channels > kMaxChannels) return false;
    if (w.sampleRate < 1 || w.sampleRate > kMaxSampleRate) return false;
    // The sample types the sound output takes: unsigned 8, signed 16 and 32
    // bits, 32-bit float.
    const bool pcmBits = w.bitsPerSample == 8 || w.bitsPerSample == 16 || w.bitsPerSample == 32;
    if (format == kFormatPcm && !pcmBits) return false;
    if (format == kFormatFloat && w.bitsPerSample != 32) return false;
    if (format != kFormatPcm && format != kFormatFloat) return false;
    return w.blockAlign == w.channels * w.bitsPerSample / 8;
}

}  // namespace

std::uint32_t WavInfo::Frames() const {
    return blockAlign > 0 ? dataBytes / static_cast<std::uint32_t>(blockAlign) : 0;
}

std::chrono::milliseconds WavInfo::Duration() const {
    if (sampleRate <= 0) return std::chrono::milliseconds{0};
    const std::uint64_t frames = Frames();
    const auto rate = static_cast<std::uint64_t>(sampleRate);
    return std::chrono::milliseconds{static_cast<std::int64_t>((frames * 1000 + rate - 1) / rate)};
}

std::optional<WavInfo> ParseWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kRiffHeaderBytes || !IdIs(bytes, 0, "RIFF") || !IdIs(bytes, 8, "WAVE"))
        return std::nullopt;

    std::optional<WavInfo> format;
    std::size_t at = kRiffHeaderBytes;
    while (bytes.size() - at >= kChunkHeaderBytes) {
        const std::uint32_t size = Le32(bytes, at + 4);
        const std::size_t body = at + kChunkHeaderBytes;
        const std::size_t present = std::min<std::size_t>(size, bytes.size() - body);
        if (IdIs(bytes, at, "fmt ")) {
            if (present < kFmtMinBytes) return std::nullopt;
            const auto fmt = bytes.subspan(body, present);
            const auto tag = EffectiveFormat(fmt);
            if (!tag) return std::nullopt;
            WavInfo w;
            w.channels = Le16(fmt, 2);
            // Capped before the cast so that a huge rate is refused, not wrapped.
            w.sampleRate =
                static_cast<int>(std::min<std::uint32_t>(Le32(fmt, 4), kMaxSampleRate + 1));
            w.blockAlign = Le16(fmt, 12);
            w.bitsPerSample = Le16(fmt, 14);
            if (!FormatIsSane(w, *tag)) return std::nullopt;
            w.isFloat = *tag == kFormatFloat;
            format = w;
        } else if (IdIs(bytes, at, "data")) {
            // The sound must be described before its samples.
            if (!format) return std::nullopt;
            format->dataOffset = static_cast<std::uint32_t>(body);
            format->dataBytes = static_cast<std::uint32_t>(present);
            if (format->Frames() == 0) return std::nullopt;
            return format;
        }
        // Chunks are padded to an even length.
        const std::size_t next = body + std::size_t{size} + (size & 1U);
        if (next <= at || next > bytes.size()) break;
        at = next;
    }
    return std::nullopt;
}

std::optional<WavFile> ReadWav(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) return std::nullopt;
    // C stdio: the player reads one small file per cue, and iostreams would
    // set up their locales for it.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
    if (!in) return std::nullopt;
    WavFile file;
    std::vector<std::uint8_t>& bytes = file.samples;
    bytes.resize(static_cast<std::size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), in.get()) != bytes.size()) return std::nullopt;
    const std::optional<WavInfo> info = ParseWav(bytes);
    if (!info) return std::nullopt;
    file.info = *info;
    // The samples alone, moved down in the same buffer: the output takes
    // this buffer as it is, so a cue is held once in memory.
    const std::size_t frameBytes =
        std::size_t{info->Frames()} * static_cast<std::size_t>(info->blockAlign);
    const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(info->dataOffset);
    bytes.erase(start + static_cast<std::ptrdiff_t>(frameBytes), bytes.end());
    bytes.erase(bytes.begin(), start);
    return file;
}

std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& path) {
    std::optional<WavFile> file = ReadWav(path);
    if (!file) return std::nullopt;
    return file->info;
}

}  // namespace drill
