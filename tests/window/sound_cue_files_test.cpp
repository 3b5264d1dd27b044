// Where the player finds a cue: under the working directory first, else in
// the installed data folder found from the executable's folder, and nowhere
// else: not in the per-user data folder, so a copied program folder without
// oto/ stays silent.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/install_layout.h"
#include "sound_wav_bytes.h"
#include "sound/cue_files.h"
#include "window/sound_cues.h"

namespace drill {
namespace {

namespace fs = std::filesystem;

enum class Found { InWorkingDirectory, Installed, Nowhere };

struct CueFileCase {
    const char* name;
    bool inWorkingDirectory;  // oto/<file> under the working directory
    bool installed;           // <exe folder>/<bin to data>/oto/<file>
    bool inUserData;          // $XDG_DATA_HOME/<program>/oto/<file>
    Found found;
};
void PrintTo(const CueFileCase& c, std::ostream* os) { *os << c.name; }

// A temporary tree laid out like an install under a prefix, a working
// directory apart from it (a desktop menu starts programs in the home
// folder), and a per-user data folder.
class CueFolders : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const fs::path root = dir_.path().toStdString();
        exeFolder_ = root / "prefix" / "bin";
        work_ = root / "home";
        userData_ = root / "data";
        fs::create_directories(exeFolder_);
        fs::create_directories(work_);
        previousWork_ = fs::current_path();
        fs::current_path(work_);
        if (const char* old = std::getenv("XDG_DATA_HOME")) previousUserData_ = old;
        setenv("XDG_DATA_HOME", userData_.c_str(), 1);
    }
    void TearDown() override {
        fs::current_path(previousWork_);
        if (previousUserData_) {
            setenv("XDG_DATA_HOME", previousUserData_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }

    fs::path InstalledCue(const fs::path& relative) const {
        return exeFolder_ / install::kBinToData / relative;
    }
    fs::path UserDataCue(const fs::path& relative) const {
        return userData_ / install::kProgramName / relative;
    }

    fs::path exeFolder_, work_, userData_;

private:
    QTemporaryDir dir_;
    fs::path previousWork_;
    std::optional<std::string> previousUserData_;
};

class CueFiles : public CueFolders, public testing::WithParamInterface<CueFileCase> {};

TEST_P(CueFiles, LookedUpInTheWorkingDirectoryThenTheInstalledDataOnly) {
    const CueFileCase& c = GetParam();
    const fs::path relative{CuePath(CueStart)};
    const test::Bytes wav = test::SilentWav(20);
    if (c.inWorkingDirectory) test::WriteFile(work_ / relative, wav);
    if (c.installed) test::WriteFile(InstalledCue(relative), wav);
    if (c.inUserData) test::WriteFile(UserDataCue(relative), wav);

    const fs::path found = FindCueFile(relative, exeFolder_);

    switch (c.found) {
        case Found::InWorkingDirectory:
            EXPECT_TRUE(fs::equivalent(found, work_ / relative)) << found;
            break;
        case Found::Installed:
            EXPECT_TRUE(fs::equivalent(found, InstalledCue(relative))) << found;
            break;
        case Found::Nowhere:
            EXPECT_FALSE(fs::exists(found)) << found;
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CueFiles,
    testing::Values(
        CueFileCase{"RunFolder", true, false, false, Found::InWorkingDirectory},
        CueFileCase{"WorkingDirectoryBeforeInstalled", true, true, false, Found::InWorkingDirectory},
        CueFileCase{"InstalledFromAnotherFolder", false, true, false, Found::Installed},
        CueFileCase{"CopiedFolderWithoutOto", false, false, false, Found::Nowhere},
        CueFileCase{"PerUserDataFolderIsNotSearched", false, false, true, Found::Nowhere}),
    [](const testing::TestParamInfo<CueFileCase>& p) { return std::string(p.param.name); });

// The player itself, run from a folder without oto/: this test program's
// own folder has no installed data beside it either, so every cue is
// dropped as missing.
TEST_F(CueFolders, PlayerFromAFolderWithoutOtoIsSilent) {
    test::WriteFile(UserDataCue(CuePath(CueRight)), test::SilentWav(20));
    SoundCues sound;
    for (Cue cue : {CueStart, CueRight, CueWrong, CuePerfect, CueTryAgain}) {
        sound.PlayCue(cue);
        EXPECT_EQ(sound.LastOutcome(), CueOutcome::DroppedNoFile) << static_cast<int>(cue);
    }
}

}  // namespace
}  // namespace drill
