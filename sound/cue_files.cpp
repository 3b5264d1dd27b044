/*
 * Resolves a cue's path against an executable folder that is either passed in or looked up once
 * and kept.
 */
#include "sound/cue_files.h"

#include <system_error>

#include "engine/install_layout.h"
#include "engine/runtime.h"

namespace drill {

std::filesystem::path FindCueFile(const std::filesystem::path& relative,
                                  const std::filesystem::path& exeFolder) {
    // An absolute path here would replace the whole prefix in operator/, so the installed copy is
    // found only for a relative one.
    return BesideElseInstalled(relative, exeFolder / install::kBinToData / relative).value_or(relative);
}

std::filesystem::path FindCueFile(const std::filesystem::path& relative) {
    // The executable does not move while it runs.
    static const std::filesystem::path exeFolder = ExecutableFolder();
    return FindCueFile(relative, exeFolder);
}

}  // namespace drill
