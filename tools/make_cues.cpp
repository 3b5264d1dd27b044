// Synthesises the game's five sound cues as 16-bit PCM mono WAV files at
// 44.1 kHz: soft bells and a little brass, short, bright and never harsh,
// for young children.
// Usage: make_cues <run folder>   (writes <run folder>/oto/*.wav)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/cues.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr int kBitsPerSample = 16;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kAttackSeconds = 0.006;   // note onset, no click
constexpr double kReleaseSeconds = 0.025;  // note and file end, no click
constexpr double kVibratoDepth = 0.006;    // relative pitch swing
// Every file ends in silence: when a sample ends, the sound output drops
// what it still holds buffered (about 0.18 s, measured on a PulseAudio
// server), so what it drops is this silence and never the end of the cue.
constexpr double kTrailingSilenceSeconds = 0.25;

// A tone colour: relative frequency and level of each partial.
struct Partial {
    double ratio;
    double level;
};
using Timbre = std::span<const Partial>;

// Bell: a bright fundamental with the slightly stretched partials of a
// small glockenspiel bar.
constexpr std::array<Partial, 4> kBell{{{1.0, 1.0}, {2.0, 0.28}, {3.01, 0.12}, {5.4, 0.05}}};
// Marimba-like wood: warm and round, the fourth partial only faint.
constexpr std::array<Partial, 3> kWood{{{1.0, 1.0}, {2.0, 0.12}, {4.0, 0.06}}};
// Soft brass: falling harmonics, no hard upper ones.
constexpr std::array<Partial, 6> kBrass{
    {{1.0, 1.0}, {2.0, 0.5}, {3.0, 0.32}, {4.0, 0.18}, {5.0, 0.09}, {6.0, 0.04}}};
// Low and hollow for the "wrong" tone: odd harmonics, gently.
constexpr std::array<Partial, 3> kHollow{{{1.0, 1.0}, {3.0, 0.18}, {5.0, 0.05}}};

struct Note {
    double start;   // seconds
    double length;  // seconds, release included
    double hz;
    double level;  // before the cue is normalised
    double decay;  // seconds for the level to fall to 1/e; 0 holds it
    Timbre timbre;
    double vibratoHz = 0.0;
};

// Equal temperament from A4 = 440 Hz, in semitones.
double Pitch(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}
// A few named pitches, semitones from A4.
constexpr int kF3 = -16, kA3 = -12, kC5 = 3, kD5 = 5, kE5 = 7, kG5 = 10, kA5 = 12, kC6 = 15,
              kE6 = 19, kG6 = 22, kC7 = 27;

class Track {
public:
    explicit Track(double seconds)
        : samples_(static_cast<std::size_t>(seconds * kSampleRate), 0.0) {}

    void Add(const Note& n) {
        const auto first = static_cast<std::size_t>(n.start * kSampleRate);
        const auto count = static_cast<std::size_t>(n.length * kSampleRate);
        for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            double env = n.decay > 0.0 ? std::exp(-t / n.decay) : 1.0;
            env *= std::min(1.0, t / kAttackSeconds);
            env *= std::min(1.0, (n.length - t) / kReleaseSeconds);
            // Vibrato swings the pitch by kVibratoDepth around the note: the
            // phase is the integral of that frequency.
            const double wobble = n.vibratoHz > 0.0 ? -kVibratoDepth / (kTwoPi * n.vibratoHz) *
                                                          std::cos(kTwoPi * n.vibratoHz * t)
                                                    : 0.0;
            double v = 0.0;
            for (const Partial& p : n.timbre) {
                // Upper partials die away faster, as on a struck bar.
                const double fade =
                    n.decay > 0.0 ? std::exp(-t * (p.ratio - 1.0) / (4.0 * n.decay)) : 1.0;
                v += p.level * fade * std::sin(kTwoPi * n.hz * p.ratio * (t + wobble));
            }
            samples_[first + i] += n.level * env * v;
        }
    }

    // Scales to the given peak, fades both ends of the sound, the end over
    // tailSeconds, and appends the trailing silence.
    std::vector<std::int16_t> Finish(double peak, double tailSeconds = kReleaseSeconds) const {
        double highest = 0.0;
        for (double s : samples_) highest = std::max(highest, std::abs(s));
        const double gain = highest > 0.0 ? peak / highest : 0.0;
        const double n = static_cast<double>(samples_.size());
        std::vector<std::int16_t> out(samples_.size());
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double edge =
                std::min({1.0, t / kAttackSeconds,
                          (n - 1.0 - static_cast<double>(i)) / kSampleRate / tailSeconds});
            out[i] = static_cast<std::int16_t>(std::lround(samples_[i] * gain * edge * 32767.0));
        }
        out.resize(out.size() + static_cast<std::size_t>(kTrailingSilenceSeconds * kSampleRate), 0);
        return out;
    }

private:
    std::vector<double> samples_;
};

// Start: three rising bell notes, the last one left to ring.
std::vector<std::int16_t> StartChime() {
    constexpr double kSeconds = 0.53;
    Track c(kSeconds);
    c.Add({0.00, 0.26, Pitch(kC6), 0.8, 0.11, kBell});
    c.Add({0.10, 0.26, Pitch(kE6), 0.8, 0.11, kBell});
    c.Add({0.20, 0.33, Pitch(kG6), 1.0, 0.14, kBell});
    return c.Finish(0.7);
}

// Right: a quick bright "ding-ding" a major third up.
std::vector<std::int16_t> RightDing() {
    constexpr double kSeconds = 0.33;
    Track c(kSeconds);
    c.Add({0.00, 0.16, Pitch(kG6), 0.7, 0.08, kBell});
    c.Add({0.07, 0.26, Pitch(kC7), 1.0, 0.10, kBell});
    return c.Finish(0.7);
}

// Wrong: two soft low hollow tones falling a third; quiet and rounded.
std::vector<std::int16_t> WrongBuzz() {
    constexpr double kSeconds = 0.33;
    Track c(kSeconds);
    c.Add({0.00, 0.16, Pitch(kA3), 1.0, 0.2, kHollow, 9.0});
    c.Add({0.14, 0.19, Pitch(kF3), 1.0, 0.2, kHollow, 9.0});
    return c.Finish(0.4, 0.1);
}

// Perfect: a small brass fanfare, up the major chord to a held chord that
// rings out under a bell.
std::vector<std::int16_t> Fanfare() {
    constexpr double kSeconds = 2.2;
    constexpr double kVibrato = 5.5;
    Track c(kSeconds);
    c.Add({0.00, 0.14, Pitch(kC5), 0.8, 0.0, kBrass, kVibrato});
    c.Add({0.14, 0.14, Pitch(kE5), 0.8, 0.0, kBrass, kVibrato});
    c.Add({0.28, 0.14, Pitch(kG5), 0.8, 0.0, kBrass, kVibrato});
    c.Add({0.42, 0.34, Pitch(kC6), 0.9, 0.0, kBrass, kVibrato});
    c.Add({0.76, 0.14, Pitch(kG5), 0.8, 0.0, kBrass, kVibrato});
    const double hold = kSeconds - 0.90;
    c.Add({0.90, hold, Pitch(kC6), 0.9, 0.7, kBrass, kVibrato});
    c.Add({0.90, hold, Pitch(kG5), 0.6, 0.7, kBrass, kVibrato});
    c.Add({0.90, hold, Pitch(kE5), 0.6, 0.7, kBrass, kVibrato});
    c.Add({0.90, hold, Pitch(kC7), 0.5, 0.35, kBell});
    return c.Finish(0.75, 0.4);
}

// Try again: a gentle wooden tune that steps down and climbs back up,
// ending on a hopeful note rather than a sad one.
std::vector<std::int16_t> TryAgain() {
    constexpr double kSeconds = 1.85;
    Track c(kSeconds);
    c.Add({0.00, 0.40, Pitch(kG5), 0.9, 0.22, kWood});
    c.Add({0.28, 0.40, Pitch(kE5), 0.9, 0.22, kWood});
    c.Add({0.56, 0.45, Pitch(kC5), 0.9, 0.25, kWood});
    c.Add({0.98, 0.30, Pitch(kD5), 0.8, 0.20, kWood});
    c.Add({1.18, 0.30, Pitch(kE5), 0.8, 0.20, kWood});
    c.Add({1.38, 0.47, Pitch(kA5), 1.0, 0.26, kWood});
    return c.Finish(0.6, 0.2);
}

void Put16(std::ofstream& out, std::uint16_t v) {
    const std::array<char, 2> b{static_cast<char>(v & 0xFFU), static_cast<char>(v >> 8)};
    out.write(b.data(), b.size());
}

void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFFU));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
    constexpr std::uint32_t kFmtBytes = 16;
    constexpr std::uint16_t kFormatPcm = 1;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    Put32(out, 4 + (8 + kFmtBytes) + (8 + dataBytes));
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    Put32(out, kFmtBytes);
    Put16(out, kFormatPcm);
    Put16(out, kChannels);
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * kBlockAlign);
    Put16(out, kBlockAlign);
    Put16(out, kBitsPerSample);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <run folder>\n", argv[0]);
        return 2;
    }
    // The player looks the cues up under its working directory, so the
    // files take their paths from the cue table below the run folder.
    const std::filesystem::path root{argv[1]};
    struct Made {
        drill::Cue cue;
        std::vector<std::int16_t> samples;
    };
    const std::array<Made, 5> cues{{
        {drill::CueStart, StartChime()},
        {drill::CueRight, RightDing()},
        {drill::CueWrong, WrongBuzz()},
        {drill::CuePerfect, Fanfare()},
        {drill::CueTryAgain, TryAgain()},
    }};
    for (const Made& m : cues) {
        const std::filesystem::path path = root / std::string(drill::CuePath(m.cue));
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!WriteWav(path, m.samples)) {
            std::fprintf(stderr, "make_cues: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
