/*
 * Turns the module on disk into an output the caller owns: the search yields a path, then the
 * module's one entry point is resolved and called.
 */
#include "sound/output_loader.h"

#include <QLibrary>
#include <QString>
#include <system_error>

#include "engine/install_layout.h"
#include "engine/runtime.h"

namespace drill::sound {

std::filesystem::path FindOutputModule(const std::filesystem::path& exeFolder) {
    // An empty path means no module, which LoadCueOutput tests for.
    return BesideElseInstalled(exeFolder / install::kSoundModuleFile,
                               exeFolder / install::kBinToModules / install::kSoundModuleFile)
        .value_or(std::filesystem::path{});
}

std::unique_ptr<CueOutput> LoadCueOutput() {
    const std::filesystem::path file = FindOutputModule(ExecutableFolder());
    if (file.empty()) return nullptr;
    // Never unloaded: the sound libraries keep threads of their own.
    QLibrary library(QString::fromStdString(file.string()));
    // resolve() loads the library first, so a failed load and a missing symbol both give null.
    const auto create = reinterpret_cast<NewCueOutput>(library.resolve(kNewCueOutputSymbol));
    if (create == nullptr) return nullptr;
    // QLibrary's destructor does not unload, so the output's code outlives this scope.
    return std::unique_ptr<CueOutput>(create());
}

}  // namespace drill::sound
