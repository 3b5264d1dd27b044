// The one interface through which the engine and the records reach the
// window and the runtime. The real program implements it with Qt widgets
// and the widget-free runtime; the tests implement it with a scripted double.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/colors.h"
#include "engine/controls.h"

namespace drill {

// The five sound cues of a game.
enum class Cue : std::uint8_t { CueStart, CueRight, CueWrong, CuePerfect, CueTryAgain };
using enum Cue;

enum class BoxButton : std::uint8_t { Ok, Cancel };

// One 12-byte record of the best-record file, as stored.
using RecordBytes = std::array<std::uint8_t, 12>;

// What an open of the record file gave.
enum class RecordAccess : std::uint8_t { None, ReadOnly, ReadWrite };

// Whether an open may create a missing file.
enum class RecordCreate : std::uint8_t { ExistingOnly, CreateMissing };

struct RecordOpen {
    RecordAccess access = RecordAccess::None;
    bool created = false;  // this open made the file (exclusively)
    // A regular file of the running user's with one name: what it holds
    // is this user's own, written or not (another user's file never is).
    bool ownFile = false;
};

// What a try for the record file's lock gave.
enum class RecordLock : std::uint8_t {
    Held,     // this copy holds it: read, compare and write, then unlock
    Busy,     // someone else holds it: nothing may be written now
    NoWrite,  // the file is not open for writing: no lock, every write fails
};

class Services {
public:
    virtual ~Services() = default;

    // --- the window and its controls
    virtual void SetWindowCaption(std::u16string_view text) = 0;
    // Positions inside the window count in twips until this is called,
    // in pixels afterwards.
    virtual void UsePixelPositions() = 0;
    virtual void SetWindowWidthTwips(int twips) = 0;

    virtual void SetCaption(ControlId c, std::u16string_view text) = 0;
    virtual void SetBackColor(ControlId c, Rgb color) = 0;
    virtual void SetEnabled(ControlId c, bool enabled) = 0;
    virtual void SetVisible(ControlId c, bool visible) = 0;
    virtual int Left(ControlId c) = 0;
    virtual int Top(ControlId c) = 0;
    virtual void SetLeft(ControlId c, int value) = 0;
    virtual void SetTop(ControlId c, int value) = 0;
    // Option button: the selected one of its group. Check box: ticked.
    virtual bool IsSelected(ControlId c) = 0;
    // Interval of Timer1 in milliseconds; 0 stops it.
    virtual void SetTimerInterval(int ms) = 0;

    // One pass of event processing: handles every pending event (clicks,
    // timer ticks, repaints), each handler to its end. When none is pending
    // it blocks until one arrives or maxWaitMs have passed, whichever is
    // first; maxWaitMs <= 0 never blocks.
    virtual void ProcessPendingEvents(int maxWaitMs) = 0;

    // Modal OK/Cancel box with a question-mark icon; Escape or closing it
    // answers Cancel.
    virtual BoxButton AskOkCancel(std::u16string_view text, std::u16string_view title,
                                  BoxButton defaultButton) = 0;

    // Ends the program at once; never returns.
    [[noreturn]] virtual void End() = 0;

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
    // True for a program run from its install location: it never creates a
    // file beside itself.
    virtual bool ProgramIsInstalled() = 0;

    // --- the best-record file: fixed 12-byte records, numbered from 1
    // Opens the file, never through a symbolic link. Only a regular file is
    // used; one that cannot be written (permissions, more than one hard
    // link, another owner) is open for reading only. With CreateMissing a
    // missing file is created, exclusively, holding seed when one is given
    // (else empty), and it is either absent or complete after a crash. An
    // existing empty file that can be written takes the seed too.
    virtual RecordOpen OpenRecordFile(const std::filesystem::path& path, RecordCreate create,
                                      const std::optional<RecordBytes>& seed) = 0;
    // The record's bytes; bytes past the end of a short file read as zero;
    // nothing when the record holds no byte at all or the read fails.
    virtual std::optional<RecordBytes> ReadRecord(int recordNumber) = 0;
    // Writes the record in place and makes it reach the disk; false on
    // failure and on a file open for reading only.
    virtual bool WriteRecord(int recordNumber, const RecordBytes& bytes) = 0;
    // Tries once, never waiting, for the exclusive lock of the open file
    // against other copies of the game.
    virtual RecordLock TryLockRecordFile() = 0;
    virtual void UnlockRecordFile() = 0;
    virtual void CloseRecordFile() = 0;
    // Arms the main loop's single-shot timer of a record write that waits
    // for the lock (a later call replaces the armed one); when it fires,
    // the window runs OnRecordRetry.
    virtual void ArmRecordRetry(int ms) = 0;
};

}  // namespace drill
