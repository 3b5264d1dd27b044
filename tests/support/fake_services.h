// A scripted stand-in for the window and the runtime. It records what the
// engine shows and lets a test script the clock, the random numbers, the
// clicks, the question box and the tick counter. Time is virtual: a pass of
// event processing that finds nothing to do jumps to the next scripted event
// or to the end of its wait, so a whole game runs in microseconds.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/drill_state.h"
#include "engine/services.h"
#include "records/record_file.h"

namespace drill::testing {

// Thrown by End(): the program ends, the game stops where it was.
struct ProgramEnded {};

struct ControlView {
    std::u16string caption;
    Rgb back{};
    bool visible = true;
    bool enabled = true;
    int left = 0;  // pixels
    int top = 0;   // pixels
    bool selected = false;
};

struct Announcement {
    std::u16string text;
    Urgency urgency = Urgency::Polite;

    friend bool operator==(const Announcement&, const Announcement&) = default;
};

struct BoxCall {
    std::u16string text;
    std::u16string title;
    BoxButton defaultButton = BoxButton::Ok;
};

class FakeServices : public Services {
public:
    // state receives the clicks that the fake dispatches, as the window's
    // events do. The controls start as the window's design shows them.
    explicit FakeServices(DrillState& state);

    // --- scripting -----------------------------------------------------
    // Virtual time in milliseconds since the fake was made.
    double NowMs() const { return nowMs_; }
    // Virtual time passes with nothing run: a system call that takes long.
    void Advance(double ms) { nowMs_ += ms; }
    // The time of day at virtual time 0, in seconds since midnight.
    double dayStartSeconds = 9 * 3600.0;
    // The tick counter at virtual time 0.
    std::uint32_t tickStart = 5'000'000;
    // Replaces the scripted clock, e.g. with a real DayClock over a fake
    // monotonic source.
    std::function<float()> clockOverride;
    // Virtual milliseconds that every pass of event processing costs.
    double passCostMs = 0.0;

    // Runs action in the first pass that starts at or after atMs. Actions
    // due at the same time run in one pass, in the order they were added.
    void At(double atMs, std::function<void()> action);
    // A click on a control at atMs, with the platform's own effects first
    // (an option button becomes selected, the check box toggles).
    void ClickAt(double atMs, ControlId control);
    // Clicks right now, outside any pass (as between games).
    void Click(ControlId control);

    // Answers of the question box, in order: the button and how long the
    // box stays open (virtual ms; timer ticks run meanwhile).
    void QueueBoxAnswer(BoxButton answer, double openMs = 0.0);
    // Numbers that Random() gives before it falls back to its generator.
    void QueueRandom(std::initializer_list<double> values);
    void QueueRandom(double value) { randoms_.push_back(value); }
    std::size_t RandomQueued() const { return randoms_.size(); }
    void SeedFallback(std::uint64_t seed) { fallback_.seed(seed); }
    // What the program folder is (a temporary folder in record tests).
    std::filesystem::path programFolder = "/nonexistent-program-folder";
    std::u16string today = u"2026/12/22";
    // The per-user data folder; none by default, so that a test never
    // reaches a real home.
    std::optional<std::filesystem::path> userDataFolder;
    // $XDG_DATA_HOME or $HOME as the environment gives it; none by default.
    std::optional<std::filesystem::path> userDataBase;
    bool installed = false;
    // Makes the record file fail to open or to write.
    bool failOpen = false;
    bool failWrite = false;
    // The system calls of the record file from here on (a logging or
    // refusing seam); the system's own by default.
    void UseFileCalls(FileCalls& calls) { recordFile_.File().UseCalls(calls); }

    // --- what was shown --------------------------------------------------
    ControlView& View(ControlId c) { return controls_[KeyOf(c)]; }
    const std::u16string& Caption(ControlId c) { return View(c).caption; }
    std::u16string windowCaption;
    int widthTwips = 0;
    int timerInterval = 0;
    std::vector<Cue> cues;
    int stopSoundCalls = 0;
    std::vector<BoxCall> boxCalls;
    // What the screen reader was given, in order.
    std::vector<Announcement> announcements;
    // The control that has the keyboard focus: the start button when the
    // window opens.
    ControlId focused = Of(Name::Command1);
    std::vector<int> passWaits;  // maxWaitMs of every pass
    int seedCalls = 0;
    int randomDraws = 0;
    int timerTicks = 0;
    bool ended = false;
    bool windowHidden = false;
    // The lines for standard error, in order.
    std::vector<std::string> reported;
    // Until this virtual time, every try of the record file's lock finds it
    // held by another program.
    double lockBusyUntilMs = -1;
    int writes = 0;  // record writes attempted
    int retriesArmed = 0;  // ArmRecordRetry calls
    // The record retry timer is armed and has not fired yet.
    bool RetryArmed() const { return retryArmed_; }
    bool recordFileOpen() { return recordFile_.File().IsOpen(); }
    RecordAccess recordAccess() { return recordFile_.File().Access(); }
    // The record file's calls and the cues, in order: "open <path>",
    // "read 1", "write 1", "lock" (a try that was had), "busy" (one that was
    // not), "unlock", "close", "arm retry", "cue <n>".
    std::vector<std::string> recordLog;
    // An ordered log of every change to a control, e.g. "back Command3(0)",
    // with the focus ("focus Command3(0)") and the announcements
    // ("announce polite", "announce urgent") among them.
    std::vector<std::string> log;

    // --- Services ------------------------------------------------------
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

    static std::string Describe(ControlId c);

private:
    struct Scheduled {
        double atMs;
        std::uint64_t order;
        std::function<void()> action;
    };
    using Key = std::pair<int, int>;
    static Key KeyOf(ControlId c) { return {static_cast<int>(c.name), c.index}; }

    void PlatformClick(ControlId control);
    // Timer ticks due up to and including t, with time moving forward.
    void RunTimerTicksUpTo(double t);
    double NextTimerTick() const;
    std::optional<double> NextScheduled() const;
    void RunDue();

    DrillState& state_;
    std::map<Key, ControlView> controls_;
    double nowMs_ = 0.0;
    double timerStartMs_ = 0.0;
    long long timerTicksDone_ = 0;
    std::vector<Scheduled> scheduled_;
    std::uint64_t order_ = 0;
    std::deque<std::pair<BoxButton, double>> boxAnswers_;
    std::deque<double> randoms_;
    std::mt19937_64 fallback_{12345};
    // The real record file, each call logged, the failures scripted.
    class LoggedRecordFile final : public RecordStorage {
    public:
        explicit LoggedRecordFile(FakeServices& fake) : fake_(fake) {}
        RecordOpen Open(const std::filesystem::path& path, RecordCreate create,
                        const std::optional<RecordBytes>& seed) override;
        std::optional<RecordBytes> Read(int recordNumber) override;
        RecordWrite Write(int recordNumber, const RecordBytes& bytes) override;
        void MakeOwnFilePrivate(bool on) override { file_.MakeOwnFilePrivate(on); }
        RecordLock TryLock() override;
        void Unlock() override;
        void Close() override;
        RecordFile& File() { return file_; }

    private:
        FakeServices& fake_;
        RecordFile file_;
    };

    LoggedRecordFile recordFile_{*this};
    long long passes_ = 0;
    std::uint64_t retryGeneration_ = 0;  // only the latest arming fires
    bool retryArmed_ = false;
};

}  // namespace drill::testing
