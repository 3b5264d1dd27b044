// What the player needs to know about a WAV file before handing it to the
// sound output: whether it is a playable PCM/float WAV at all, and how long
// it sounds. Widget-free; reads the RIFF chunks only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace drill {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;  // frames per second
    int bitsPerSample = 0;
    int blockAlign = 0;           // bytes per frame, all channels
    bool isFloat = false;         // 32-bit float samples, else integer PCM
    std::uint32_t dataOffset = 0; // where the samples start in the file
    std::uint32_t dataBytes = 0;  // sample bytes actually present

    std::uint32_t Frames() const;
    std::chrono::milliseconds Duration() const;  // rounded up
};

// Parses a whole WAV file held in memory. Nothing when it is not a RIFF/WAVE
// file with a sane "fmt " chunk (PCM 8/16/32 bits or 32-bit float, 1 to 8
// channels) followed by a non-empty "data" chunk. A data chunk that claims
// more bytes than the file holds counts only the bytes present.
std::optional<WavInfo> ParseWav(std::span<const std::uint8_t> bytes);

// A whole WAV file read into memory, with what ParseWav found in it.
struct WavFile {
    WavInfo info;
    std::vector<std::uint8_t> samples;  // whole frames of the data chunk, nothing else
};

// Reads and parses the file; nothing when it is missing, unreadable or not a
// playable WAV.
std::optional<WavFile> ReadWav(const std::filesystem::path& path);
std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& path);

}  // namespace drill
