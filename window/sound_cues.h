// The player of the five sound cues. A cue plays in the background while the
// game goes on; at most one cue of ours sounds at a time, and a cue asked for
// while another still sounds is dropped. Nothing here ever reports an error:
// a cue that cannot be played is simply not heard. The sound output itself
// is a module loaded at run time (sound/): the rules stay here, on the
// thread that asks for the cues.
#pragma once

#include <QElapsedTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/services.h"

namespace drill::sound {
class CueOutput;
}

namespace drill {

// What became of the last request to play a cue.
enum class CueOutcome : std::uint8_t {
    None,           // nothing asked for yet
    Sounding,       // handed to the sound output
    Unheard,        // no output device: nothing plays, but the cue keeps its length
    DroppedBusy,    // an earlier cue of ours still sounds
    DroppedNoFile,  // the file is missing or is not a playable WAV
};

class SoundCues {
public:
    SoundCues();
    ~SoundCues();
    SoundCues(const SoundCues&) = delete;
    SoundCues& operator=(const SoundCues&) = delete;

    // Loads the sound output now, unless that was done already; the window
    // does so once it has shown its first frame (ShowWindow), so that
    // neither the frame nor the first cue waits for it. Without the module
    // the cues are unheard, as without a device.
    void LoadOutput();

    // Returns at once; the cue sounds on while the caller goes on. A cue
    // asked for before the output is loaded waits for it.
    void PlayCue(Cue cue);
    // Silences a cue that is still sounding, at once.
    void StopSound();

    CueOutcome LastOutcome() const { return last_; }

private:
    bool CueStillSounds() const;

    std::unique_ptr<sound::CueOutput> output_;
    bool outputTried_ = false;
    bool handedToOutput_ = false;  // the last cue went to the output device
    QElapsedTimer started_;  // invalid while no cue holds the player
    std::chrono::milliseconds length_{0};
    CueOutcome last_ = CueOutcome::None;
};

}  // namespace drill
