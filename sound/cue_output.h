// The sound output of the cue player, as the program sees it. It lives in a
// module of its own (qt_cue_output.cpp), loaded at run time, so that the
// program starts without the sound libraries; the player's rules (which cue
// is dropped, when one still sounds) stay in the program.
#pragma once

#include <QString>

namespace drill::sound {

class CueOutput {
public:
    virtual ~CueOutput() = default;

    // Whether there is any output device to play on.
    virtual bool HasDevice() = 0;
    // Plays the file from its start; returns at once.
    virtual void Play(const QString& absoluteFile) = 0;
    // Whether the output still plays what it was last given.
    virtual bool IsPlaying() const = 0;
    // Silences and forgets what it was last given, at once.
    virtual void Stop() = 0;
};

// The module's one entry point: a new output, owned by the caller.
using NewCueOutput = CueOutput* (*)();
inline constexpr const char* kNewCueOutputSymbol = "drill_new_cue_output";

}  // namespace drill::sound
