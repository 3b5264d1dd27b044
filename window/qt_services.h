// The services of the real program: the widgets of Form1, the Qt event
// loop, the question box, the sound player, the runtime and the record file.
#pragma once

#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "engine/runtime.h"
#include "engine/services.h"
#include "records/record_file.h"
#include "window/control_set.h"
#include "window/screen_reader.h"
#include "window/sound_cues.h"

namespace drill {

class QtServices final : public Services {
public:
    // window, controls and the timers belong to the form and outlive this
    // object: timer is Timer1, recordRetry the single-shot timer of a record
    // write that waits for the file's lock.
    QtServices(QWidget& window, const ControlSet& controls, QTimer& timer, QTimer& recordRetry,
               std::filesystem::path programFolder);

    void SetWindowCaption(std::u16string_view text) override;
    void SetWindowWidthTwips(int twips) override;

    void SetCaption(ControlId c, std::u16string_view text) override;
    void SetBackColor(ControlId c, Rgb color) override;
    void SetEnabled(ControlId c, bool enabled) override;
    void SetVisible(ControlId c, bool visible) override;
    int Left(ControlId c) override;
    int Top(ControlId c) override;
    void SetLeft(ControlId c, int value) override;
    void SetTop(ControlId c, int value) override;
    bool IsSelected(ControlId c) override;
    void SetTimerInterval(int ms) override;
    void SetFocus(ControlId c) override;
    void Announce(std::u16string_view text, Urgency urgency) override;

    void ProcessPendingEvents(int maxWaitMs) override;
    BoxButton AskOkCancel(std::u16string_view text, std::u16string_view title,
                          BoxButton defaultButton) override;
    void HideWindow() override;
    [[noreturn]] void End() override;
    void Sleep(int ms) override;
    void ReportToLog(std::string_view line) override;

    // Loads the sound output, unless a cue did so already.
    void LoadSoundOutput() { sound_.LoadOutput(); }
    void PlayCue(Cue cue) override;
    void StopSound() override;

    float ClockSeconds() override;
    std::uint32_t TickCount() override;
    void SeedRandom() override;
    double Random() override;
    std::u16string TodayText() override;
    std::filesystem::path ProgramFolder() override;

    std::optional<std::filesystem::path> UserDataFolder() override;
    std::optional<std::filesystem::path> UserDataBase() override;
    bool ProgramIsInstalled() override;

    RecordStorage& BestRecordFile() override { return recordFile_; }
    void ArmRecordRetry(int ms) override;

private:
    QWidget& window_;
    const ControlSet& controls_;
    QTimer& timer_;
    QTimer& recordRetry_;
    std::filesystem::path programFolder_;

    ScreenReaderVoice voice_;
    SoundCues sound_;
    DayClock clock_;
    TickCounter ticks_;
    RandomSource random_;
    RecordFile recordFile_;
};

}  // namespace drill
