// The player of the five sound cues. A cue plays in the background while the
// game goes on; at most one cue of ours sounds at a time, and a cue asked for
// while another still sounds is dropped. Nothing here ever reports an error:
// a cue that cannot be played is simply not heard.
#pragma once

#include <QElapsedTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/services.h"

class QSoundEffect;

namespace drill {

// The file of each cue, relative to the working directory.
std::string_view CuePath(Cue cue);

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

    // Returns at once; the cue sounds on while the caller goes on.
    void PlayCue(Cue cue);
    // Silences a cue that is still sounding, at once.
    void StopSound();

    CueOutcome LastOutcome() const { return last_; }

private:
    bool CueStillSounds() const;

    std::unique_ptr<QSoundEffect> effect_;
    QElapsedTimer started_;  // invalid while no cue holds the player
    std::chrono::milliseconds length_{0};
    CueOutcome last_ = CueOutcome::None;
};

}  // namespace drill
