#include "window/sound_cues.h"

#include <array>
#include <filesystem>
#include <optional>
#include <utility>

#include "sound/cue_output.h"
#include "sound/output_loader.h"

#include "sound/cue_files.h"
#include "sound/wav_info.h"

namespace drill {
namespace {

// The output's name for the layout of a file's samples.
sound::SampleFormat FormatOf(const WavInfo& info) {
    using Type = sound::SampleFormat::Type;
    Type type = Type::Signed16;
    if (info.isFloat) {
        type = Type::Float32;
    } else if (info.bitsPerSample == 8) {
        type = Type::Unsigned8;
    } else if (info.bitsPerSample == 32) {
        type = Type::Signed32;
    }
    return {type, info.channels, info.sampleRate};
}

}  // namespace

SoundCues::SoundCues() = default;
SoundCues::~SoundCues() = default;

void SoundCues::LoadOutput() {
    if (outputTried_) return;
    outputTried_ = true;
    output_ = sound::LoadCueOutput();
}

bool SoundCues::CueStillSounds() const {
    if (!started_.isValid()) return false;
    // The cue's own length bounds it: a sound server reports the end of a
    // stream only once its buffer has drained, well after the last sample.
    if (started_.elapsed() >= length_.count()) return false;
    // Within its length, a cue that the output gave up on no longer holds
    // the player.
    return !handedToOutput_ || output_->IsPlaying();
}

void SoundCues::PlayCue(Cue cue) {
    // A cue of ours still sounding is never cut off, and nothing is queued.
    // The device itself is never "busy": a mixing sound server takes any
    // number of streams at once.
    if (CueStillSounds()) {
        last_ = CueOutcome::DroppedBusy;
        return;
    }
    // Looked up at each call, against the working directory of the moment,
    // so a file added or removed while the program runs counts.
    const std::filesystem::path path = FindCueFile(CuePath(cue));
    std::optional<WavFile> file = ReadWav(path);
    if (!file) {
        last_ = CueOutcome::DroppedNoFile;
        return;
    }

    LoadOutput();
    handedToOutput_ = false;
    started_.start();
    length_ = file->info.Duration();
    // Handing it over ends the cue before it. Without a sound server (or a
    // connection to it ready) the cue still holds the player for its
    // length, so the cues that get dropped are the same with or without a
    // device (or without the module).
    if (!output_ || !output_->Play(FormatOf(file->info), std::move(file->samples), length_)) {
        last_ = CueOutcome::Unheard;
        return;
    }
    handedToOutput_ = true;
    last_ = CueOutcome::Sounding;
}

void SoundCues::StopSound() {
    if (output_) output_->Stop();
    handedToOutput_ = false;
    started_.invalidate();
}

}  // namespace drill
