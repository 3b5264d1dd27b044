#include "records/record_place.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/record_constants.h"
#include "records/best_record.h"

namespace drill {

namespace {

// The per-user folder is the user's alone, so that no one else can read
// the record file in it (and so hold its lock).
constexpr mode_t kUserFolderMode = 0700;
constexpr mode_t kPermissionBits = 07777;

bool Writable(const RecordOpen& o) { return o.access == RecordAccess::ReadWrite; }
bool Readable(const RecordOpen& o) { return o.access != RecordAccess::None; }

// A folder that the running user does not own, as root with a child's
// HOME: what root would make there (folders, a file) would be root's, and
// the child could no longer keep a record, nor other programs write there.
bool BelongsToAnotherUser(const std::filesystem::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && st.st_uid != ::geteuid();
}

// Made by an earlier build with the default mode, or by hand: only the
// owner's own folder is narrowed, never through a link.
void MakePrivate(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & kPermissionBits) != kUserFolderMode) {
        ::fchmod(fd, kUserFolderMode);
    }
    ::close(fd);
}

std::string Why(const RecordOpen& o) {
    switch (o.refusal) {
        case RecordRefusal::None: break;
        case RecordRefusal::CannotWrite: return "it cannot be written";
        case RecordRefusal::OtherOwner: return "it belongs to another user";
        case RecordRefusal::SecondName: return "it has a second name (a hard link)";
        case RecordRefusal::Link: return "a symbolic link stands in its place";
        case RecordRefusal::NotRegular: return "something other than a file stands in its place";
        case RecordRefusal::Missing: return "there is none";
        case RecordRefusal::CannotCreate: return std::string("it cannot be made: ") + std::strerror(o.error);
        case RecordRefusal::CannotOpen: return std::string("it cannot be opened: ") + std::strerror(o.error);
    }
    return "it cannot be used";
}

void ReportReadOnly(Services& io, const std::filesystem::path& file, const RecordOpen& shown,
                    const RecordOpen& refused) {
    io.ReportToLog(file.string() + ": the best time is shown but no new one is kept: " +
                   Why(shown.refusal != RecordRefusal::None ? shown : refused));
}

}  // namespace

RecordPlace OpenBestRecordFile(Services& io) {
    const std::filesystem::path beside = RecordFilePath(io);
    // An installed program never leaves a file in its binary folder.
    const RecordCreate besideCreate =
        io.ProgramIsInstalled() ? RecordCreate::ExistingOnly : RecordCreate::CreateMissing;
    // A file beside the executable keeps the modes it was given.
    io.BestRecordFile().MakeOwnFilePrivate(false);
    const RecordOpen besideOpen = io.BestRecordFile().Open(beside, besideCreate, std::nullopt);
    if (Writable(besideOpen)) return {RecordAccess::ReadWrite, beside};

    // What lies beside the program, read by the same rules, is the start of
    // a new per-user file, but only when it is the user's own: another
    // user's file, whatever its mode, holds what that user put there.
    std::optional<RecordBytes> besideRecord;
    if (besideOpen.ownFile) besideRecord = io.BestRecordFile().Read(kBestRecordNumber);
    io.BestRecordFile().Close();

    RecordOpen userOpen;
    std::optional<std::filesystem::path> userFile;
    const std::optional<std::filesystem::path> userFolder = io.UserDataFolder();
    const std::optional<std::filesystem::path> userBase = io.UserDataBase();
    if (userFolder && userBase && BelongsToAnotherUser(*userBase)) {
        io.ReportToLog(userBase->string() + ": belongs to another user; no best time is kept there");
    } else if (userFolder) {
        userFile = *userFolder / kRecordFileName;
        std::error_code ec;
        std::filesystem::create_directories(userFolder->parent_path(), ec);  // a failure shows at the open
        ::mkdir(userFolder->c_str(), kUserFolderMode);
        MakePrivate(*userFolder);
        io.BestRecordFile().MakeOwnFilePrivate(true);
        userOpen = io.BestRecordFile().Open(*userFile, RecordCreate::CreateMissing, besideRecord);
        io.BestRecordFile().MakeOwnFilePrivate(false);
        if (Writable(userOpen)) return {RecordAccess::ReadWrite, *userFile};
        io.BestRecordFile().Close();
    }

    // Nowhere to write: a best time that can be read is still shown.
    if (Readable(besideOpen)) {
        const RecordOpen shown = io.BestRecordFile().Open(beside, RecordCreate::ExistingOnly, std::nullopt);
        if (Readable(shown)) ReportReadOnly(io, beside, shown, besideOpen);
        return {shown.access, beside};
    }
    if (Readable(userOpen)) {
        const RecordOpen shown = io.BestRecordFile().Open(*userFile, RecordCreate::ExistingOnly, std::nullopt);
        if (Readable(shown)) ReportReadOnly(io, *userFile, shown, userOpen);
        return {shown.access, *userFile};
    }
    const std::filesystem::path tried = userFile.value_or(beside);
    io.ReportToLog(tried.string() + ": no best time is kept: " + Why(userFile ? userOpen : besideOpen));
    return {RecordAccess::None, tried};
}

}  // namespace drill
