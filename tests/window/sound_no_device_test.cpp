// The cue player with no sound device: it returns at once, never crashes,
// drops a cue asked for while an earlier one is within its length, takes
// one after it, and stays silent when the files are missing or broken.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "sound/cue_output.h"
#include "sound/output_loader.h"
#include "sound_wav_bytes.h"
#include "window/sound_cues.h"

namespace drill {
namespace {

constexpr std::array kAllCues{CueStart, CueRight, CueWrong, CuePerfect, CueTryAgain};
constexpr int kLongCueMs = 1000;
constexpr int kShortCueMs = 20;
constexpr int kPastTheEndMs = 150;
// A missing socket fails the connection at once; this is far beyond that.
constexpr int kFirstConnectionFailsMs = 300;

// Runs the event loop for ms milliseconds.
void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A working directory of its own, with or without cue files.
class SoundNoDevice : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path().toStdString());
        const std::unique_ptr<sound::CueOutput> output = sound::LoadCueOutput();
        ASSERT_NE(output, nullptr) << "the sound output module should lie beside the test";
        ASSERT_FALSE(output->HasDevice())
            << "PULSE_SERVER should point at no server (sound_main.cpp sets it)";
        // The player's own first connection fails before the cues: the
        // first cue would otherwise wait for it (and count as sounding).
        sound_.LoadOutput();
        RunEventsFor(kFirstConnectionFailsMs);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    static void WriteCue(Cue cue, int ms) {
        test::WriteFile(std::string(CuePath(cue)), test::SilentWav(ms));
    }

    SoundCues sound_;

private:
    QTemporaryDir dir_;
    std::filesystem::path previous_;
};

TEST_F(SoundNoDevice, EveryCueIsTakenAndReturns) {
    for (Cue cue : kAllCues) {
        WriteCue(cue, kShortCueMs);
        sound_.PlayCue(cue);
        EXPECT_EQ(sound_.LastOutcome(), CueOutcome::Unheard) << static_cast<int>(cue);
        sound_.StopSound();
    }
}

TEST_F(SoundNoDevice, ACueWithinTheFirstsLengthIsDroppedAndOneAfterItIsTaken) {
    WriteCue(CueStart, kLongCueMs);
    WriteCue(CueRight, kShortCueMs);

    sound_.PlayCue(CueStart);
    EXPECT_EQ(sound_.LastOutcome(), CueOutcome::Unheard);
    sound_.PlayCue(CueRight);
    EXPECT_EQ(sound_.LastOutcome(), CueOutcome::DroppedBusy);

    RunEventsFor(kLongCueMs + kPastTheEndMs);
    sound_.PlayCue(CueRight);
    EXPECT_EQ(sound_.LastOutcome(), CueOutcome::Unheard);
}

TEST_F(SoundNoDevice, StopSoundFreesThePlayerAtOnce) {
    WriteCue(CuePerfect, kLongCueMs);
    WriteCue(CueTryAgain, kShortCueMs);

    sound_.PlayCue(CuePerfect);
    sound_.StopSound();
    sound_.PlayCue(CueTryAgain);
    EXPECT_EQ(sound_.LastOutcome(), CueOutcome::Unheard);
}

TEST_F(SoundNoDevice, MissingFolderIsSilentAndAFileAddedOrRemovedLaterCounts) {
    for (Cue cue : kAllCues) {
        sound_.PlayCue(cue);
        EXPECT_EQ(sound_.LastOutcome(), CueOutcome::DroppedNoFile) << static_cast<int>(cue);
    }
    EXPECT_FALSE(std::filesystem::exists("oto"));

    WriteCue(CueWrong, kShortCueMs);
    sound_.PlayCue(CueWrong);
    EXPECT_EQ(sound_.LastOutcome(), CueOutcome::Unheard);
    sound_.StopSound();

    std::filesystem::remove(std::string(CuePath(CueWrong)));
    sound_.PlayCue(CueWrong);
    EXPECT_EQ(sound_.LastOutcome(), CueOutcome::DroppedNoFile);
}

TEST_F(SoundNoDevice, BrokenFileIsSilentAndDoesNotHoldThePlayer) {
    test::WriteFile(std::string(CuePath(CueStart)), test::Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
    WriteCue(CueRight, kShortCueMs);

    sound_.PlayCue(CueStart);
    EXPECT_EQ(sound_.LastOutcome(), CueOutcome::DroppedNoFile);
    sound_.PlayCue(CueRight);
    EXPECT_EQ(sound_.LastOutcome(), CueOutcome::Unheard);
}

}  // namespace
}  // namespace drill
