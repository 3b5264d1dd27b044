// Where the player finds a sound cue's file.
#pragma once

#include <filesystem>

namespace drill {

// The file for a cue path such as "oto/ata_a03.wav": under the working
// directory when it is there (a game started from its run folder), else the
// installed copy in the data folder that the install layout puts beside the
// executable's folder (exeFolder / kBinToData / relative). Nothing else is
// searched, so a copied program folder without oto/ stays silent. When
// neither exists, the relative path comes back and the player drops the cue.
std::filesystem::path FindCueFile(const std::filesystem::path& relative,
                                  const std::filesystem::path& exeFolder);

// The same, from the running executable's folder.
std::filesystem::path FindCueFile(const std::filesystem::path& relative);

}  // namespace drill
