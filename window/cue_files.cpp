/*
 * Resolves a cue's relative path, trying it as given first and then under the data folder reached
 * from the executable's folder.
 */
#include "window/cue_files.h"

#include <system_error>

#include "engine/install_layout.h"
#include "engine/runtime.h"

namespace drill {
namespace {

bool IsFile(const std::filesystem::path& p) {
    // With the error_code overload a filesystem error does not throw; it reads as no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::filesystem::path FindCueFile(const std::filesystem::path& relative,
                                  const std::filesystem::path& exeFolder) {
    if (IsFile(relative)) return relative;
    const std::filesystem::path installed = exeFolder / install::kBinToData / relative;
    if (IsFile(installed)) return installed;
    // Also returned when neither place has the file, so a result does not prove that it exists.
    return relative;
}

std::filesystem::path FindCueFile(const std::filesystem::path& relative) {
    // The executable does not move while it runs.
    static const std::filesystem::path exeFolder = ExecutableFolder();
    return FindCueFile(relative, exeFolder);
}

}  // namespace drill
