// Where the player finds its sound output module: beside the executable (a
// build's run folder), else in the installed module folder found from the
// executable's folder; with neither, nowhere, and the cues go unheard as
// without a device.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "engine/install_layout.h"
#include "sound/output_loader.h"

namespace drill::sound {
namespace {

namespace fs = std::filesystem;

enum class Found { BesideExecutable, Installed, Nowhere };

struct ModuleCase {
    const char* name;
    bool besideExecutable;
    bool installed;  // <exe folder>/<bin to modules>/<module>
    Found found;
};
void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.name; }

class ModuleFolders : public testing::TestWithParam<ModuleCase> {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    fs::path ExeFolder() const { return fs::path(dir_.path().toStdString()) / "prefix" / "bin"; }
    static void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "module";
    }

private:
    QTemporaryDir dir_;
};

TEST_P(ModuleFolders, BesideTheExecutableThenTheInstalledFolderOnly) {
    const ModuleCase& c = GetParam();
    const fs::path beside = ExeFolder() / install::kSoundModuleFile;
    const fs::path installed = ExeFolder() / install::kBinToModules / install::kSoundModuleFile;
    fs::create_directories(ExeFolder());
    if (c.besideExecutable) Touch(beside);
    if (c.installed) Touch(installed);

    const fs::path found = FindOutputModule(ExeFolder());
    switch (c.found) {
        case Found::BesideExecutable: EXPECT_EQ(found, beside); break;
        case Found::Installed: EXPECT_EQ(found, installed); break;
        case Found::Nowhere: EXPECT_TRUE(found.empty()) << found; break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ModuleFolders,
    testing::Values(ModuleCase{"RunFolder", true, false, Found::BesideExecutable},
                    ModuleCase{"BesideBeforeInstalled", true, true, Found::BesideExecutable},
                    ModuleCase{"Installed", false, true, Found::Installed},
                    ModuleCase{"Missing", false, false, Found::Nowhere}),
    [](const testing::TestParamInfo<ModuleCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace drill::sound
