// Finds and loads the sound output module.
#pragma once

#include <filesystem>
#include <memory>

#include "sound/cue_output.h"

namespace drill::sound {

// The module for an executable in exeFolder: beside it (the build's run
// folder), else in the installed module folder, found from the binary
// folder by the relative path the install layout gives. Nothing when
// neither exists.
std::filesystem::path FindOutputModule(const std::filesystem::path& exeFolder);

// Loads the module found for the running executable and makes its output;
// nothing when the module is missing or is not ours. The module stays
// loaded until the program ends.
std::unique_ptr<CueOutput> LoadCueOutput();

}  // namespace drill::sound
