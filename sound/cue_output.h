// The sound output of the cue player, as the program sees it. It lives in a
// module of its own (pulse_cue_output.cpp), loaded at run time, so that the
// program starts without the sound libraries; the player's rules (which cue
// is dropped, when one still sounds) stay in the program. The player reads
// the cue file and hands the output its samples.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace drill::sound {

// How the samples of a cue are laid out: interleaved frames, little-endian.
struct SampleFormat {
    enum class Type : std::uint8_t { Unsigned8, Signed16, Signed32, Float32 };
    Type type = Type::Signed16;
    int channels = 0;
    int sampleRate = 0;  // frames per second
};

class CueOutput {
public:
    virtual ~CueOutput() = default;

    // None of these waits for the sound server: the output talks to it on a
    // thread of its own, and the caller only hands cues over and reads flags.

    // Whether the output is connected to a sound server now.
    virtual bool HasDevice() const = 0;
    // Plays the samples from their start, in place of whatever was playing;
    // returns at once. False when the cue is dropped: there is no
    // connection ready (and one is made again for the cues after it). The
    // one exception is the first cue while the output's first connection is
    // still being made: it is taken, and plays once the connection is
    // ready, if that is within `length` (the cue's own) of this call. The
    // output keeps the samples until the sound server holds them all, or
    // the next Play or Stop.
    virtual bool Play(const SampleFormat& format, std::vector<std::uint8_t> samples,
                      std::chrono::milliseconds length) = 0;
    // Whether the output still plays, or waits to play, what it was last given.
    virtual bool IsPlaying() const = 0;
    // Silences and forgets what it was last given, at once.
    virtual void Stop() = 0;
};

// The module's one entry point: a new output, owned by the caller.
using NewCueOutput = CueOutput* (*)();
inline constexpr const char* kNewCueOutputSymbol = "drill_new_cue_output";

}  // namespace drill::sound
