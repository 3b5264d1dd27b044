#include "records/record_place.h"

#include <optional>
#include <system_error>

#include "engine/game_constants.h"
#include "records/best_record.h"

namespace drill {

namespace {

constexpr int kBestRecordNumber = 1;

bool Writable(const RecordOpen& o) { return o.access == RecordAccess::ReadWrite; }
bool Readable(const RecordOpen& o) { return o.access != RecordAccess::None; }

}  // namespace

RecordAccess OpenBestRecordFile(Services& io) {
    const std::filesystem::path beside = RecordFilePath(io);
    // An installed program never leaves a file in its binary folder.
    const RecordCreate besideCreate =
        io.ProgramIsInstalled() ? RecordCreate::ExistingOnly : RecordCreate::CreateMissing;
    const RecordOpen besideOpen = io.OpenRecordFile(beside, besideCreate);
    if (Writable(besideOpen)) return RecordAccess::ReadWrite;

    // What lies beside the program, read by the same rules: the start of a
    // new per-user file.
    std::optional<RecordBytes> besideRecord;
    if (Readable(besideOpen)) besideRecord = io.ReadRecord(kBestRecordNumber);
    io.CloseRecordFile();

    RecordOpen userOpen;
    const std::optional<std::filesystem::path> userFolder = io.UserDataFolder();
    if (userFolder) {
        std::error_code ec;
        std::filesystem::create_directories(*userFolder, ec);  // a failure shows at the open
        userOpen = io.OpenRecordFile(*userFolder / kRecordFileName, RecordCreate::CreateMissing);
        if (Writable(userOpen)) {
            if (userOpen.created && besideRecord) {
                static_cast<void>(io.WriteRecord(kBestRecordNumber, *besideRecord));
            }
            return RecordAccess::ReadWrite;
        }
        io.CloseRecordFile();
    }

    // Nowhere to write: a best time that can be read is still shown.
    if (Readable(besideOpen)) return io.OpenRecordFile(beside, RecordCreate::ExistingOnly).access;
    if (Readable(userOpen)) {
        return io.OpenRecordFile(*userFolder / kRecordFileName, RecordCreate::ExistingOnly).access;
    }
    return RecordAccess::None;
}

}  // namespace drill
