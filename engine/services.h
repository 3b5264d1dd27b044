// The one interface through which the engine and the records reach the
// window and the runtime. The real program implements it with Qt widgets
// and the widget-free runtime; the tests implement it with a scripted double.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/colors.h"
#include "engine/controls.h"
#include "engine/cues.h"
#include "engine/record_storage.h"

namespace drill {


enum class BoxButton : std::uint8_t { Ok, Cancel };

// How a spoken announcement meets what the screen reader is saying: a
// polite one waits its turn, an urgent one interrupts.
enum class Urgency : std::uint8_t { Polite, Urgent };

class Services {
public:
    virtual ~Services() = default;

    // --- the window and its controls
    virtual void SetWindowCaption(std::u16string_view text) = 0;
    virtual void SetWindowWidthTwips(int twips) = 0;

    virtual void SetCaption(ControlId c, std::u16string_view text) = 0;
    virtual void SetBackColor(ControlId c, Rgb color) = 0;
    virtual void SetEnabled(ControlId c, bool enabled) = 0;
    virtual void SetVisible(ControlId c, bool visible) = 0;
    // Positions inside the window, in pixels.
    virtual int Left(ControlId c) = 0;
    virtual int Top(ControlId c) = 0;
    virtual void SetLeft(ControlId c, int value) = 0;
    virtual void SetTop(ControlId c, int value) = 0;
    // Option button: the selected one of its group. Check box: ticked.
    virtual bool IsSelected(ControlId c) = 0;
    // Interval of Timer1 in milliseconds; 0 stops it.
    virtual void SetTimerInterval(int ms) = 0;
    // Gives the keyboard focus to a control.
    virtual void SetFocus(ControlId c) = 0;
    // Says a text through the desktop's screen reader, if one listens;
    // nothing shows on the screen.
    virtual void Announce(std::u16string_view text, Urgency urgency) = 0;

    // One pass of event processing: handles every pending event (clicks,
    // timer ticks, repaints), each handler to its end. When none is pending
    // it blocks until one arrives or maxWaitMs have passed, whichever is
    // first; maxWaitMs <= 0 never blocks.
    virtual void ProcessPendingEvents(int maxWaitMs) = 0;

    // Modal OK/Cancel box with a question-mark icon; Escape or closing it
    // answers Cancel.
    virtual BoxButton AskOkCancel(std::u16string_view text, std::u16string_view title,
                                  BoxButton defaultButton) = 0;

    // Takes the window off the screen at once, as the program ends.
    virtual void HideWindow() = 0;
    // Ends the program at once; never returns.
    [[noreturn]] virtual void End() = 0;
    // Blocks for ms milliseconds, handling no event: the last wait of a
    // program whose window is gone.
    virtual void Sleep(int ms) = 0;
    // One line on standard error, which the desktop's journal keeps: why a
    // best time will not be kept.
    virtual void ReportToLog(std::string_view line) = 0;

    // --- sound
    virtual void PlayCue(Cue cue) = 0;
    virtual void StopSound() = 0;

    // --- the runtime
    // Time of day in seconds since local midnight.
    virtual float ClockSeconds() = 0;
    // Milliseconds on a monotonic counter that wraps at 2^32.
    virtual std::uint32_t TickCount() = 0;
    virtual void SeedRandom() = 0;           // from the clock
    virtual double Random() = 0;             // uniform in [0, 1)
    virtual std::u16string TodayText() = 0;  // yyyy/MM/dd
    virtual std::filesystem::path ProgramFolder() = 0;

    // The per-user data folder of the program ($XDG_DATA_HOME/<name>,
    // ~/.local/share/<name>); nothing when neither variable gives one.
    virtual std::optional<std::filesystem::path> UserDataFolder() = 0;
    // The folder that the user's environment names for it: $XDG_DATA_HOME,
    // else $HOME; nothing when neither does.
    virtual std::optional<std::filesystem::path> UserDataBase() = 0;
    // True for a program run from its install location: it never creates a
    // file beside itself.
    virtual bool ProgramIsInstalled() = 0;

    // --- the best-record file
    // The open file that the records read, write and lock; the services
    // only keep it for the life of the program.
    virtual RecordStorage& BestRecordFile() = 0;
    // Arms the main loop's single-shot timer of a record write that waits
    // for the lock (a later call replaces the armed one); when it fires,
    // the window runs OnRecordRetry.
    virtual void ArmRecordRetry(int ms) = 0;
};

}  // namespace drill
