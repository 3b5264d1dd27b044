// The five sound cues of a game and the file of each, relative to the
// working directory. No Qt: the cue player and the generator of the files
// (tools/make_cues) read the same table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace drill {

enum class Cue : std::uint8_t { CueStart, CueRight, CueWrong, CuePerfect, CueTryAgain };
using enum Cue;

struct CueFile {
    Cue cue;
    std::string_view path;
};

inline constexpr std::array<CueFile, 5> kCueFiles{{
    {CueStart, "oto/ata_a03.wav"},
    {CueRight, "oto/ta_ge_quiz_yes02.wav"},
    {CueWrong, "oto/ta_ge_quiz_no02.wav"},
    {CuePerfect, "oto/muci_fan_10.wav"},
    {CueTryAgain, "oto/ata_a10.wav"},
}};

constexpr std::string_view CuePath(Cue cue) {
    for (const CueFile& f : kCueFiles) {
        if (f.cue == cue) return f.path;
    }
    return {};
}

}  // namespace drill
