#include "sound/output_loader.h"

#include <QLibrary>
#include <QString>
#include <system_error>

#include "engine/install_layout.h"
#include "engine/runtime.h"

namespace drill::sound {

std::filesystem::path FindOutputModule(const std::filesystem::path& exeFolder) {
    for (const std::filesystem::path& folder :
         {exeFolder, exeFolder / install::kBinToModules}) {
        const std::filesystem::path file = folder / install::kSoundModuleFile;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

std::unique_ptr<CueOutput> LoadCueOutput() {
    const std::filesystem::path file = FindOutputModule(ExecutableFolder());
    if (file.empty()) return nullptr;
    // Never unloaded: the sound libraries keep threads of their own.
    QLibrary library(QString::fromStdString(file.string()));
    const auto create = reinterpret_cast<NewCueOutput>(library.resolve(kNewCueOutputSymbol));
    if (create == nullptr) return nullptr;
    return std::unique_ptr<CueOutput>(create());
}

}  // namespace drill::sound
