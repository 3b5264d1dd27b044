// The sound output module: the cues go straight to the desktop's sound
// server (PulseAudio, or PipeWire's PulseAudio service) through libpulse's
// threaded main loop. One connection for the program's life, opened when the
// output is made; one playback stream per cue, fed from the main loop's
// thread as the server asks for data.
//
// Every libpulse call from the player's thread holds the main loop's lock;
// the callbacks run on the main loop's thread with the lock already held.
#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/install_layout.h"
#include "sound/cue_output.h"

namespace drill::sound {
namespace {

// How long the first cue may wait for the connection to the server: a local
// server answers within milliseconds; one that does not is treated as none.
constexpr pa_usec_t kConnectWaitUsec = 1'000'000;

pa_sample_format_t PulseFormat(SampleFormat::Type type) {
    switch (type) {
        case SampleFormat::Type::Unsigned8: return PA_SAMPLE_U8;
        case SampleFormat::Type::Signed16: return PA_SAMPLE_S16LE;
        case SampleFormat::Type::Signed32: return PA_SAMPLE_S32LE;
        case SampleFormat::Type::Float32: return PA_SAMPLE_FLOAT32LE;
    }
    return PA_SAMPLE_INVALID;
}

bool Settled(pa_context_state_t state) {
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

// Holds the main loop's lock for one scope of the player's thread.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

class PulseCueOutput final : public CueOutput {
public:
    PulseCueOutput() : loop_(pa_threaded_mainloop_new()) {
        if (loop_ == nullptr) return;
        if (pa_threaded_mainloop_start(loop_) < 0) {
            pa_threaded_mainloop_free(loop_);
            loop_ = nullptr;
            return;
        }
        const LoopLock lock(loop_);
        Connect();
    }

    ~PulseCueOutput() override {
        if (loop_ == nullptr) return;
        {
            const LoopLock lock(loop_);
            EndStream();
            DropContext();
            DropDeadline();
        }
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }

    PulseCueOutput(const PulseCueOutput&) = delete;
    PulseCueOutput& operator=(const PulseCueOutput&) = delete;

    bool HasDevice() override {
        if (loop_ == nullptr) return false;
        const LoopLock lock(loop_);
        // A server that went away (or was not there yet) is asked for again,
        // so that the cues come back when it does.
        if (context_ == nullptr || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) Connect();
        while (context_ != nullptr && !Settled(pa_context_get_state(context_)) && !waitOver_)
            pa_threaded_mainloop_wait(loop_);
        return context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY;
    }

    void Play(const SampleFormat& format, std::vector<std::uint8_t> samples) override {
        if (loop_ == nullptr) return;
        const LoopLock lock(loop_);
        EndStream();
        if (context_ == nullptr || pa_context_get_state(context_) != PA_CONTEXT_READY) return;
        const pa_sample_spec spec{PulseFormat(format.type),
                                  static_cast<std::uint32_t>(format.sampleRate),
                                  static_cast<std::uint8_t>(format.channels)};
        if (pa_sample_spec_valid(&spec) == 0) return;
        pa_channel_map map;
        if (pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX) == nullptr) return;

        stream_ = pa_stream_new(context_, "cue", &spec, &map);
        if (stream_ == nullptr) return;
        pending_ = std::move(samples);
        written_ = 0;
        pa_stream_set_state_callback(stream_, &PulseCueOutput::OnStreamState, this);
        pa_stream_set_write_callback(stream_, &PulseCueOutput::OnWritable, this);
        // The server's own buffer sizes, but no pre-buffering: the cue starts
        // with its first samples rather than once a buffer has filled.
        pa_buffer_attr attr;
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(-1);
        attr.prebuf = 0;
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr,
                                       nullptr) < 0) {
            EndStream();
            return;
        }
        playing_ = true;
    }

    bool IsPlaying() const override { return playing_; }

    void Stop() override {
        if (loop_ == nullptr) return;
        const LoopLock lock(loop_);
        EndStream();
    }

private:
    // Opens a new connection to the default server; never starts one. The
    // wait for it ends after kConnectWaitUsec at the latest.
    void Connect() {
        DropContext();
        DropDeadline();
        waitOver_ = false;
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        context_ = pa_context_new(api, install::kProgramName);
        if (context_ == nullptr) return;
        pa_context_set_state_callback(context_, &PulseCueOutput::OnContextState, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            DropContext();
            return;
        }
        timeval at{};
        pa_timeval_add(pa_gettimeofday(&at), kConnectWaitUsec);
        deadline_ = api->time_new(api, &at, &PulseCueOutput::OnDeadline, this);
        // Without the deadline, the wait ends only when the connection settles.
    }

    void DropContext() {
        if (context_ == nullptr) return;
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }

    void DropDeadline() {
        if (deadline_ == nullptr) return;
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        api->time_free(deadline_);
        deadline_ = nullptr;
    }

    // Ends the current cue's stream, which silences it at once.
    void EndStream() {
        playing_ = false;
        if (drain_ != nullptr) {
            pa_operation_cancel(drain_);
            pa_operation_unref(drain_);
            drain_ = nullptr;
        }
        if (stream_ != nullptr) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        pending_ = {};
        written_ = 0;
    }

    // Hands the server as much of the cue as it asks for; once all of it is
    // there, waits for it to play out.
    void Feed(std::size_t asked) {
        const std::size_t left = pending_.size() - written_;
        const std::size_t now = asked < left ? asked : left;
        if (now > 0) {
            if (pa_stream_write(stream_, pending_.data() + written_, now, nullptr, 0,
                                PA_SEEK_RELATIVE) < 0) {
                playing_ = false;
                return;
            }
            written_ += now;
        }
        if (written_ == pending_.size() && drain_ == nullptr) {
            // The server holds every sample now, so this copy goes.
            pending_ = {};
            written_ = 0;
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            drain_ = pa_stream_drain(stream_, &PulseCueOutput::OnDrained, this);
            if (drain_ == nullptr) playing_ = false;
        }
    }

    static void OnContextState(pa_context* context, void* self) {
        auto* out = static_cast<PulseCueOutput*>(self);
        if (context == out->context_ && Settled(pa_context_get_state(context))) {
            out->DropDeadline();
            pa_threaded_mainloop_signal(out->loop_, 0);
        }
    }

    static void OnDeadline(pa_mainloop_api* /*api*/, pa_time_event* /*event*/,
                           const timeval* /*at*/, void* self) {
        auto* out = static_cast<PulseCueOutput*>(self);
        out->waitOver_ = true;
        out->DropDeadline();
        pa_threaded_mainloop_signal(out->loop_, 0);
    }

    static void OnStreamState(pa_stream* stream, void* self) {
        auto* out = static_cast<PulseCueOutput*>(self);
        if (stream != out->stream_) return;
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) out->playing_ = false;
    }

    static void OnWritable(pa_stream* stream, std::size_t asked, void* self) {
        auto* out = static_cast<PulseCueOutput*>(self);
        if (stream == out->stream_) out->Feed(asked);
    }

    static void OnDrained(pa_stream* stream, int /*success*/, void* self) {
        auto* out = static_cast<PulseCueOutput*>(self);
        if (stream != out->stream_) return;
        // The operation is finishing: let it go rather than cancel it.
        pa_operation_unref(out->drain_);
        out->drain_ = nullptr;
        // Played out: the stream goes, so that the server's output may idle.
        out->EndStream();
    }

    pa_threaded_mainloop* loop_;
    pa_context* context_ = nullptr;
    pa_time_event* deadline_ = nullptr;
    bool waitOver_ = false;
    pa_stream* stream_ = nullptr;
    pa_operation* drain_ = nullptr;
    std::vector<std::uint8_t> pending_;  // the current cue's samples, until all are written
    std::size_t written_ = 0;            // of them, handed to the server
    std::atomic<bool> playing_{false};   // read by the player's thread without the lock
};

}  // namespace
}  // namespace drill::sound

extern "C" __attribute__((visibility("default"))) drill::sound::CueOutput* drill_new_cue_output() {
    return new drill::sound::PulseCueOutput;
}
