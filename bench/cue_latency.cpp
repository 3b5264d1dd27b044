// The delay from a cue being asked for to its first audible sample, with the
// recorder inside this process, so that both ends read one clock. A thread
// records the default sink's monitor; each chunk is stamped with the time
// it was read less the recording stream's own latency (the time its last
// sample spent in the server and in our buffer), which gives every recorded
// sample the time it left the sink. The cue file's own lead-in of silence
// is subtracted as well.
// Usage (under a sound server with a null sink, from a folder holding oto/):
//   bench_cue_latency [CUES (20)] [cold]
// Prints each delay and then the median and the worst. "cold" asks for the
// first cue before the player has loaded its output (a click at the very
// first frame), so that the first cue waits for the load.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

#include "window/sound_cues.h"
#include "sound/wav_info.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr std::size_t kChunkFrames = 220;  // 5 ms
constexpr int kAudible = 33;               // 0.1 % of full scale, as the sound tests count it
constexpr int kSettleMs = 500;             // after start-up, before the first cue
constexpr int kGapAfterCueMs = 300;        // silence between two cues
constexpr drill::Cue kCue = drill::CueStart;

double MsSince(Clock::time_point origin, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - origin).count();
}

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Samples of the sink's monitor, each with the time it left the sink.
class Recorder {
public:
    Recorder() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = kChunkFrames * sizeof(std::int16_t);
        int error = 0;
        stream_ = pa_simple_new(nullptr, "cue latency", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                                "monitor", &spec, nullptr, &attr, &error);
        if (stream_ == nullptr) {
            std::fprintf(stderr, "no recording stream: %s\n", pa_strerror(error));
            std::exit(1);
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~Recorder() {
        stop_ = true;
        thread_.join();
        pa_simple_free(stream_);
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The time the first audible sample left the sink at or after `from`.
    std::optional<Clock::time_point> FirstAudibleAfter(Clock::time_point from) {
        const std::lock_guard lock(mutex_);
        for (const Chunk& c : chunks_) {
            for (std::size_t i = 0; i < c.samples.size(); ++i) {
                const auto t = c.firstSample + SampleTime(i);
                if (t >= from && std::abs(c.samples[i]) > kAudible) return t;
            }
        }
        return std::nullopt;
    }
    // Drops what was recorded before `before`.
    void Forget(Clock::time_point before) {
        const std::lock_guard lock(mutex_);
        std::erase_if(chunks_, [&](const Chunk& c) { return c.firstSample < before; });
    }

private:
    struct Chunk {
        Clock::time_point firstSample;
        std::vector<std::int16_t> samples;
    };
    static Clock::duration SampleTime(std::size_t i) {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(i) / kRate));
    }

    void Run() {
        while (!stop_) {
            Chunk c;
            c.samples.resize(kChunkFrames);
            int error = 0;
            if (pa_simple_read(stream_, c.samples.data(), c.samples.size() * sizeof(std::int16_t),
                               &error) < 0)
                return;
            const auto read = Clock::now();
            const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
            // The last sample left the sink `latency` before we read it.
            c.firstSample = read - std::chrono::microseconds(latency) - SampleTime(kChunkFrames - 1);
            const std::lock_guard lock(mutex_);
            chunks_.push_back(std::move(c));
        }
    }

    pa_simple* stream_ = nullptr;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Chunk> chunks_;
    std::thread thread_;
};

// How long the file is silent before its first audible sample.
double LeadInMs(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (!drill::ParseWav({data, bytes.size()})) return 0;
    // The generator writes a 44-byte header and 16-bit mono samples.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto s = static_cast<std::int16_t>(data[i] | (data[i + 1] << 8));
        if (std::abs(s) > kAudible) return static_cast<double>((i - 44) / 2) * 1000.0 / kRate;
    }
    return 0;
}

// The player that loads its output once the window has shown its first
// frame is asked to do so here at start-up, as the window would; a player
// without that step starts as it is.
template <class Player>
void LoadOutputAsTheWindowWould(Player& p) {
    if constexpr (requires { p.LoadOutput(); }) p.LoadOutput();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int cues = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string file{drill::CuePath(kCue)};
    const auto info = drill::ReadWavInfo(file);
    if (!info) {
        std::fprintf(stderr, "no %s here\n", file.c_str());
        return 1;
    }
    const double leadIn = LeadInMs(file.c_str());

    Recorder recorder;
    drill::SoundCues sound;
    const bool cold = argc > 2 && std::string(argv[2]) == "cold";
    if (!cold) LoadOutputAsTheWindowWould(sound);
    RunEventsFor(kSettleMs);

    std::vector<double> delays;
    for (int i = 0; i < cues; ++i) {
        const auto asked = Clock::now();
        sound.PlayCue(kCue);
        RunEventsFor(static_cast<int>(info->Duration().count()) + kGapAfterCueMs);
        const auto heard = recorder.FirstAudibleAfter(asked);
        if (!heard) {
            std::printf("cue %2d: not heard (%d)\n", i + 1, static_cast<int>(sound.LastOutcome()));
            continue;
        }
        delays.push_back(MsSince(asked, *heard) - leadIn);
        std::printf("cue %2d: %.1f ms\n", i + 1, delays.back());
        recorder.Forget(Clock::now());
    }
    // Ends as the game's quit does, without the destructors: the sound
    // libraries' threads of two clients (ours and the player's) still run.
    std::fflush(stdout);
    if (delays.empty()) _exit(1);
    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                            : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    std::printf("cue latency over %zu cues: median %.1f ms, worst %.1f ms (first %.1f ms; file lead-in %.1f ms)\n",
                delays.size(), median, sorted.back(), delays.front(), leadIn);
    std::fflush(stdout);
    _exit(0);
}
