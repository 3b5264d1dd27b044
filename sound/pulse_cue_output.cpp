// The sound output module: the cues go straight to the desktop's sound
// server (PulseAudio, or PipeWire's PulseAudio service) through libpulse's
// threaded main loop. One playback stream per cue, fed from the main loop's
// thread as the server asks for data and ended once it has played out.
//
// The server never holds up the caller (the game's UI thread, in the middle
// of a timed game): everything that talks to it - making the context, which
// may read the server's address from the X display, connecting, connecting
// again after a failure, every wait - happens on the main loop's thread.
// The caller reads atomic flags and hands each request over through a slot
// of its own and an eventfd that wakes the loop; it never takes the loop's
// lock, which the loop's thread holds for as long as a call into libpulse
// takes.
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/install_layout.h"
#include "sound/cue_output.h"

namespace drill::sound {
namespace {

using Clock = std::chrono::steady_clock;

// The server's buffer for a cue: with a target this short and the latency
// adjusted to it, the server acknowledges the drain about 0.1 s after the
// cue's last sample, and the stream goes then. (With no pre-buffering at
// all a server that rewinds never stops the stream on its underrun, and the
// drain is never acknowledged.)
constexpr pa_usec_t kTargetBufferUsec = 100'000;

pa_sample_format_t PulseFormat(SampleFormat::Type type) {
    switch (type) {
        case SampleFormat::Type::Unsigned8: return PA_SAMPLE_U8;
        case SampleFormat::Type::Signed16: return PA_SAMPLE_S16LE;
        case SampleFormat::Type::Signed32: return PA_SAMPLE_S32LE;
        case SampleFormat::Type::Float32: return PA_SAMPLE_FLOAT32LE;
    }
    return PA_SAMPLE_INVALID;
}

// The role of the cues: part of the game, so a desktop mixes them with the
// game's own volume ("event" is the desktop's alerts, which a user may
// silence without meaning the game).
constexpr char kCueRole[] = "game";
constexpr char kCueStreamName[] = "cue";

// A connection named for the program, with the id and the icon that a
// desktop's mixer shows beside its streams.
pa_context* NewContext(pa_mainloop_api* api) {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, install::kProgramName);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, install::kAppId);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, install::kAppId);
    pa_context* context = pa_context_new_with_proplist(api, install::kProgramName, props);
    pa_proplist_free(props);
    return context;
}

pa_stream* NewCueStream(pa_context* context, const pa_sample_spec& spec, const pa_channel_map& map) {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, kCueRole);
    pa_stream* stream = pa_stream_new_with_proplist(context, kCueStreamName, &spec, &map, props);
    pa_proplist_free(props);
    return stream;
}

// The state of the connection, as the caller reads it.
enum class Link : std::uint8_t {
    FirstConnecting,  // the first connection is still being made
    Ready,
    Down,  // none, or one being made again after a failure
};

// A cue handed to the loop's thread.
struct CueRequest {
    std::uint64_t serial = 0;
    SampleFormat format;
    std::vector<std::uint8_t> samples;
    Clock::time_point deadline;  // the request plus the cue's length
};

// What the caller asked for since the loop's thread last looked. Every
// request ends the cue before it; a newer cue replaces one not yet taken.
struct Handed {
    std::optional<CueRequest> cue;
    bool connect = false;  // a connection is wanted and none may be ready
};

class PulseCueOutput final : public CueOutput {
public:
    PulseCueOutput() : loop_(pa_threaded_mainloop_new()) {
        if (loop_ == nullptr) return;
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        // Before its thread starts the loop is this thread's alone, so its
        // events are made here without the lock; the connection itself is
        // made on the loop's thread, once it runs.
        if (wake_ >= 0) wakeEvent_ = api->io_new(api, wake_, PA_IO_EVENT_INPUT, &OnWake, this);
        if (wakeEvent_ != nullptr) pa_mainloop_api_once(api, &OnFirstConnect, this);
        if (wakeEvent_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
            FreeLoop();
            return;
        }
    }

    ~PulseCueOutput() override {
        if (loop_ == nullptr) return;
        pa_threaded_mainloop_stop(loop_);
        // The loop's thread has ended: what it owned is ours to free.
        EndStream();
        DropHeld();
        DropContext();
        FreeLoop();
    }

    PulseCueOutput(const PulseCueOutput&) = delete;
    PulseCueOutput& operator=(const PulseCueOutput&) = delete;

    bool HasDevice() const override { return link_ == Link::Ready; }

    bool Play(const SampleFormat& format, std::vector<std::uint8_t> samples,
              std::chrono::milliseconds length) override {
        if (loop_ == nullptr) return false;
        const Link link = link_;
        // The first cue after start-up may come before the first connection
        // is ready (a click at the very first frame): it waits for it, for
        // as long as it would have sounded.
        const bool firstWaits = link == Link::FirstConnecting && !firstCueTaken_;
        if (link != Link::Ready && !firstWaits) {
            sounding_ = 0;
            Hand({std::nullopt, true});
            return false;
        }
        if (firstWaits) firstCueTaken_ = true;
        const std::uint64_t serial = ++lastSerial_;
        sounding_ = serial;
        Hand({CueRequest{serial, format, std::move(samples), Clock::now() + length}, false});
        return true;
    }

    bool IsPlaying() const override { return sounding_ != 0; }

    void Stop() override {
        if (loop_ == nullptr) return;
        sounding_ = 0;
        Hand({});
    }

private:
    // --- the caller's side

    void Hand(Handed request) {
        {
            const std::lock_guard lock(handedMutex_);
            if (!handed_) {
                handed_ = std::move(request);
            } else {
                handed_->cue = std::move(request.cue);
                handed_->connect = handed_->connect || request.connect;
            }
        }
        const std::uint64_t one = 1;
        // A full counter (never, in practice) still wakes the loop.
        (void)::write(wake_, &one, sizeof one);
    }

    void FreeLoop() {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        if (wakeEvent_ != nullptr) api->io_free(wakeEvent_);
        wakeEvent_ = nullptr;
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        if (wake_ >= 0) ::close(wake_);
        wake_ = -1;
    }

    // --- the loop's thread, with the loop's lock held

    // The cue of this serial is over, unless a newer one was asked for.
    void Finished(std::uint64_t serial) {
        if (serial == 0) return;
        sounding_.compare_exchange_strong(serial, 0);
    }

    bool ContextReady() const {
        return context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY;
    }

    // Opens a new connection to the default server; never starts one.
    void Connect() {
        DropContext();
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        context_ = NewContext(api);
        if (context_ == nullptr) {
            link_ = Link::Down;
            return;
        }
        pa_context_set_state_callback(context_, &PulseCueOutput::OnContextState, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            DropContext();
            link_ = Link::Down;
        }
    }

    void DropContext() {
        if (context_ == nullptr) return;
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }

    // Keeps the first cue until the first connection is ready, or its time
    // has passed.
    void Hold(CueRequest cue) {
        DropHeld();
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(cue.deadline - Clock::now());
        if (left.count() <= 0) {
            Finished(cue.serial);
            return;
        }
        held_ = std::move(cue);
        timeval at{};
        pa_timeval_add(pa_gettimeofday(&at), static_cast<pa_usec_t>(left.count()));
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        heldUntil_ = api->time_new(api, &at, &PulseCueOutput::OnHeldTooLong, this);
    }

    void DropHeld() {
        if (heldUntil_ != nullptr) {
            pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
            api->time_free(heldUntil_);
            heldUntil_ = nullptr;
        }
        if (held_) Finished(held_->serial);
        held_.reset();
    }

    void StartStream(CueRequest cue) {
        EndStream();
        const pa_sample_spec spec{PulseFormat(cue.format.type),
                                  static_cast<std::uint32_t>(cue.format.sampleRate),
                                  static_cast<std::uint8_t>(cue.format.channels)};
        pa_channel_map map;
        if (!ContextReady() || pa_sample_spec_valid(&spec) == 0 ||
            pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX) == nullptr) {
            Finished(cue.serial);
            return;
        }
        stream_ = NewCueStream(context_, spec, map);
        if (stream_ == nullptr) {
            Finished(cue.serial);
            return;
        }
        streamSerial_ = cue.serial;
        pending_ = std::move(cue.samples);
        written_ = 0;
        pa_stream_set_state_callback(stream_, &PulseCueOutput::OnStreamState, this);
        pa_stream_set_write_callback(stream_, &PulseCueOutput::OnWritable, this);
        // One frame of pre-buffering: the cue starts with its first
        // samples, and the server still stops the stream at its underrun,
        // which is what acknowledges the drain.
        pa_buffer_attr attr;
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetBufferUsec, &spec));
        attr.prebuf = static_cast<std::uint32_t>(pa_frame_size(&spec));
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                       nullptr) < 0) {
            EndStream();
        }
    }

    // Ends the current cue's stream, which silences it at once and lets
    // the server's output idle.
    void EndStream() {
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
        Finished(streamSerial_);
        streamSerial_ = 0;
        pending_ = {};
        written_ = 0;
    }

    // Takes what the caller handed over.
    void TakeHanded() {
        std::optional<Handed> request;
        {
            const std::lock_guard lock(handedMutex_);
            request.swap(handed_);
        }
        if (!request) return;
        EndStream();
        DropHeld();
        const bool connecting = context_ != nullptr && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) &&
                                !ContextReady();
        // A connection that failed is made again when a cue wants one; the
        // cue that asked is not kept for it.
        if (request->connect && !ContextReady() && !connecting) Connect();
        if (!request->cue) return;
        if (ContextReady()) {
            StartStream(std::move(*request->cue));
        } else if (connecting) {
            Hold(std::move(*request->cue));
        } else {
            Finished(request->cue->serial);
        }
    }

    // Hands the server as much of the cue as it asks for; once all of it is
    // there, waits for it to play out.
    void Feed(std::size_t asked) {
        const std::size_t left = pending_.size() - written_;
        const std::size_t now = asked < left ? asked : left;
        if (now > 0) {
            if (pa_stream_write(stream_, pending_.data() + written_, now, nullptr, 0,
                                PA_SEEK_RELATIVE) < 0) {
                EndStream();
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
            if (drain_ == nullptr) EndStream();
        }
    }

    static void OnFirstConnect(pa_mainloop_api* /*api*/, void* self) {
        static_cast<PulseCueOutput*>(self)->Connect();
    }

    static void OnWake(pa_mainloop_api* /*api*/, pa_io_event* /*event*/, int fd,
                       pa_io_event_flags_t /*flags*/, void* self) {
        std::uint64_t count = 0;
        (void)::read(fd, &count, sizeof count);
        static_cast<PulseCueOutput*>(self)->TakeHanded();
    }

    static void OnContextState(pa_context* context, void* self) {
        auto* out = static_cast<PulseCueOutput*>(self);
        if (context != out->context_) return;
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) {
            out->link_ = Link::Ready;
            if (!out->held_) return;
            CueRequest cue = std::move(*out->held_);
            out->held_.reset();
            out->DropHeld();
            if (Clock::now() < cue.deadline) {
                out->StartStream(std::move(cue));
            } else {
                out->Finished(cue.serial);
            }
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            // Gone, or given up on (libpulse waits 30 s for a server that
            // accepted and never answered): made again at the next cue.
            out->link_ = Link::Down;
            out->DropHeld();
            out->Finished(out->streamSerial_);
        }
    }

    static void OnHeldTooLong(pa_mainloop_api* /*api*/, pa_time_event* /*event*/,
                              const timeval* /*at*/, void* self) {
        static_cast<PulseCueOutput*>(self)->DropHeld();
    }

    static void OnStreamState(pa_stream* stream, void* self) {
        auto* out = static_cast<PulseCueOutput*>(self);
        if (stream != out->stream_) return;
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) out->Finished(out->streamSerial_);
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
    int wake_ = -1;  // an eventfd: the caller's requests wait in handed_
    pa_io_event* wakeEvent_ = nullptr;

    // The caller's side.
    bool firstCueTaken_ = false;
    std::uint64_t lastSerial_ = 0;
    // Shared.
    std::atomic<Link> link_{Link::FirstConnecting};
    std::atomic<std::uint64_t> sounding_{0};  // the serial of the cue that sounds, 0 for none
    std::mutex handedMutex_;  // held only to move a request in or out
    std::optional<Handed> handed_;
    // The loop's thread.
    pa_context* context_ = nullptr;
    std::optional<CueRequest> held_;  // the first cue, waiting for the first connection
    pa_time_event* heldUntil_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::uint64_t streamSerial_ = 0;
    pa_operation* drain_ = nullptr;
    std::vector<std::uint8_t> pending_;  // the current cue's samples, until all are written
    std::size_t written_ = 0;            // of them, handed to the server
};

}  // namespace
}  // namespace drill::sound

extern "C" __attribute__((visibility("default"))) drill::sound::CueOutput* drill_new_cue_output() {
    return new drill::sound::PulseCueOutput;
}
