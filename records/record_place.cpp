#include "records/record_place.h"

#include <optional>
#include <sys/stat.h>
#include <system_error>

#include "engine/game_constants.h"
#include "records/best_record.h"

namespace drill {

namespace {

// The per-user folder is the user's alone, so that no one else can read
// the record file in it (and so hold its lock).
constexpr mode_t kUserFolderMode = 0700;

bool Writable(const RecordOpen& o) { return o.access == RecordAccess::ReadWrite; }
bool Readable(const RecordOpen& o) { return o.access != RecordAccess::None; }

}  // namespace

RecordAccess OpenBestRecordFile(Services& io) {
    const std::filesystem::path beside = RecordFilePath(io);
    // An installed program never leaves a file in its binary folder.
    const RecordCreate besideCreate =
        io.ProgramIsInstalled() ? RecordCreate::ExistingOnly : RecordCreate::CreateMissing;
    const RecordOpen besideOpen = io.BestRecordFile().Open(beside, besideCreate, std::nullopt);
    if (Writable(besideOpen)) return RecordAccess::ReadWrite;

    // What lies beside the program, read by the same rules, is the start of
    // a new per-user file, but only when it is the user's own: another
    // user's file, whatever its mode, holds what that user put there.
    std::optional<RecordBytes> besideRecord;
    if (besideOpen.ownFile) besideRecord = io.BestRecordFile().Read(kBestRecordNumber);
    io.BestRecordFile().Close();

    RecordOpen userOpen;
    const std::optional<std::filesystem::path> userFolder = io.UserDataFolder();
    if (userFolder) {
        std::error_code ec;
        std::filesystem::create_directories(userFolder->parent_path(), ec);  // a failure shows at the open
        ::mkdir(userFolder->c_str(), kUserFolderMode);
        userOpen = io.BestRecordFile().Open(*userFolder / kRecordFileName, RecordCreate::CreateMissing, besideRecord);
        if (Writable(userOpen)) return RecordAccess::ReadWrite;
        io.BestRecordFile().Close();
    }

    // Nowhere to write: a best time that can be read is still shown.
    if (Readable(besideOpen)) return io.BestRecordFile().Open(beside, RecordCreate::ExistingOnly, std::nullopt).access;
    if (Readable(userOpen)) {
        return io.BestRecordFile().Open(*userFolder / kRecordFileName, RecordCreate::ExistingOnly, std::nullopt).access;
    }
    return RecordAccess::None;
}

}  // namespace drill
