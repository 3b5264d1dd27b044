// Compares the start of a recording with the start of the sound it should
// hold: both are raw 16-bit mono samples at the same rate; each is taken
// from its onset (the first sample above 0.1 % of full scale), and the
// first WINDOW_MS of the two are cross-correlated over a few milliseconds
// of shift either way. Prints "correlation=C shift_ms=S" (C of 1 is the
// same waveform; a sound that lost its first milliseconds, or another
// sound, scores far lower); exits 1 when either file holds no sound.
// Usage: sound_match RECORDING.raw EXPECTED.raw RATE WINDOW_MS
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace {

constexpr int kAudible = 33;       // 0.1 % of full scale, as the sound tests count it
constexpr double kMaxShiftMs = 2;  // onsets found a little apart still line up

std::vector<std::int16_t> ReadRaw(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

std::optional<std::size_t> Onset(const std::vector<std::int16_t>& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > kAudible) return i;
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s RECORDING.raw EXPECTED.raw RATE WINDOW_MS\n", argv[0]);
        return 2;
    }
    const auto recording = ReadRaw(argv[1]);
    const auto expected = ReadRaw(argv[2]);
    const double rate = std::atof(argv[3]);
    const auto window = static_cast<std::ptrdiff_t>(std::atof(argv[4]) * rate / 1000);
    const auto maxShift = static_cast<std::ptrdiff_t>(kMaxShiftMs * rate / 1000);
    const auto r0 = Onset(recording);
    const auto e0 = Onset(expected);
    if (!r0 || !e0) {
        std::printf("no sound in %s\n", !r0 ? argv[1] : argv[2]);
        return 1;
    }
    auto at = [](const std::vector<std::int16_t>& s, std::ptrdiff_t i) {
        return i >= 0 && i < static_cast<std::ptrdiff_t>(s.size()) ? static_cast<double>(s[i]) : 0.0;
    };
    double best = -1;
    std::ptrdiff_t bestShift = 0;
    for (std::ptrdiff_t shift = -maxShift; shift <= maxShift; ++shift) {
        double cross = 0, re = 0, ee = 0;
        for (std::ptrdiff_t i = 0; i < window; ++i) {
            const double e = at(expected, static_cast<std::ptrdiff_t>(*e0) + i);
            const double r = at(recording, static_cast<std::ptrdiff_t>(*r0) + i + shift);
            cross += e * r;
            re += r * r;
            ee += e * e;
        }
        const double c = re > 0 && ee > 0 ? cross / std::sqrt(re * ee) : 0;
        if (c > best) {
            best = c;
            bestShift = shift;
        }
    }
    std::printf("correlation=%.4f shift_ms=%.2f\n", best, static_cast<double>(bestShift) * 1000 / rate);
    return 0;
}
