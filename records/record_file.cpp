#include "records/record_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace drill {

namespace {

// Only the user who runs the game may read the file: anyone who can read
// it could hold a lock on it and keep every save waiting.
constexpr mode_t kNewFileMode = 0600;
constexpr mode_t kModeBits = 07777;

// Never through a symbolic link; O_NONBLOCK keeps an open of a FIFO in the
// file's place from waiting for a writer.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

constexpr off_t kRecordSize = static_cast<off_t>(std::tuple_size_v<RecordBytes>);

// Another copy of the game between its create and its seed, or between its
// two names, is done within moments: it is looked at again this often, this
// far apart, before this copy takes the file as it finds it.
constexpr int kLooks = 10;
constexpr long kLookPauseNs = 20'000'000;

off_t OffsetOf(int recordNumber) { return static_cast<off_t>(recordNumber - 1) * kRecordSize; }

void Pause() {
    struct timespec pause {0, kLookPauseNs};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(-1); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) {
            const int saved = errno;  // a close never hides why a call failed
            ::close(fd_);
            errno = saved;
        }
        fd_ = fd;
    }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

int OpenAtRetrying(FileCalls& calls, int dirFd, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = calls.OpenAt(dirFd, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAt(FileCalls& calls, int fd, const RecordBytes& bytes, off_t offset) {
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = calls.PWrite(fd, bytes.data() + put, bytes.size() - put, offset + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        put += static_cast<std::size_t>(n);
    }
    return true;
}

// The bytes, then the wait until they are on the disk.
bool WriteSynced(FileCalls& calls, int fd, const RecordBytes& bytes, off_t offset) {
    return WriteAt(calls, fd, bytes, offset) && calls.FDataSync(fd) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether name in the folder leads to the open file fd.
bool NameIs(int dirFd, const char* name, int fd) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(open, named);
}

// NFS renames a file that is unlinked while open on this client (to
// .nfsXXXX), which would leave it another name for as long as it stays
// open: a name is removed only once this process has closed its file.
void CloseAndUnlink(FileCalls& calls, int dirFd, const std::string& name, Fd& file) {
    file.Reset(-1);
    const int saved = errno;
    calls.UnlinkAt(dirFd, name.c_str());
    errno = saved;
}

// The lock is this process's, or the file system has none (ENOLCK,
// EINVAL), so that no other copy can hold one either.
bool LockedOrNoLocks(FileCalls& calls, int fd) {
    return calls.SetLock(fd, F_WRLCK) == 0 || errno == ENOLCK || errno == EINVAL;
}

// --- temporary names that crashed copies left

enum class Leftover : std::uint8_t { Removed, Held, Kept };

// A temporary name is removed only when no live copy holds its lock (each
// copy locks its temporary file from its create until it is named), only
// the user's own regular file, and only while the name still leads to the
// file whose lock this copy holds. seen: the file, where it was opened.
Leftover RemoveIfLeftover(FileCalls& calls, int dirFd, const std::string& temporary, struct stat* seen) {
    Fd file(OpenAtRetrying(calls, dirFd, temporary.c_str(), O_RDWR | kOpenFlags));
    struct stat st {};
    if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        return Leftover::Kept;
    }
    if (seen != nullptr) *seen = st;
    if (!LockedOrNoLocks(calls, file.Get())) return Leftover::Held;
    if (!NameIs(dirFd, temporary.c_str(), file.Get())) return Leftover::Kept;
    // No live copy can hold it now: its own copy is gone (names are per
    // process), or it has let go of its file once named.
    CloseAndUnlink(calls, dirFd, temporary, file);
    return Leftover::Removed;
}

std::vector<std::string> TemporaryNamesIn(int dirFd, const std::string& name) {
    std::vector<std::string> found;
    const int scanFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0) return found;
    DIR* dir = ::fdopendir(scanFd);
    if (dir == nullptr) {
        ::close(scanFd);
        return found;
    }
    while (const struct dirent* entry = ::readdir(dir)) {
        if (IsTemporaryRecordName(entry->d_name, name)) found.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return found;
}

// A crash of a copy between the two names of a new file leaves its
// temporary name as the file's second link, and a crash before the naming
// leaves a temporary file with no other name: each such name that no live
// copy holds is removed. True when a live copy still holds a second name of
// record (it is between its link and its unlink).
bool DropLeftoverNames(FileCalls& calls, int dirFd, const std::string& name, const struct stat* record) {
    bool liveSecondName = false;
    for (const std::string& temporary : TemporaryNamesIn(dirFd, name)) {
        struct stat seen {};
        if (RemoveIfLeftover(calls, dirFd, temporary, &seen) == Leftover::Held && record != nullptr &&
            SameFile(seen, *record)) {
            liveSecondName = true;
        }
    }
    return liveSecondName;
}

// --- the three ways of making a new file

// What a new file starts with, on the disk before the file has a name.
bool FillNew(FileCalls& calls, int fd, const std::optional<RecordBytes>& seed) {
    return !seed || WriteSynced(calls, fd, *seed, 0);
}

// The new file now has its name: the name is checked to be this file (a
// second copy of the game may have put its own there meanwhile), the
// temporary file's lock let go, and the name made to reach the disk with
// the folder.
int Named(FileCalls& calls, int dirFd, const std::string& name, Fd& file, bool locked) {
    if (!NameIs(dirFd, name.c_str(), file.Get())) {
        errno = EEXIST;  // the name holds another copy's file: open that one
        return -1;
    }
    if (locked) calls.SetLock(file.Get(), F_UNLCK);
    calls.FSync(dirFd);
    return file.Release();
}

// This process's temporary file, created exclusively and locked at once,
// so that no other copy takes it for a crash's leftover. Another copy that
// tried its lock in between removes the name: then it is made again.
int LockedTemporary(FileCalls& calls, int dirFd, const std::string& temporary) {
    for (int look = 1; look <= kLooks; ++look) {
        Fd file(OpenAtRetrying(calls, dirFd, temporary.c_str(), O_CREAT | O_EXCL | O_RDWR | kOpenFlags,
                               kNewFileMode));
        if (file.Get() < 0) {
            if (errno != EEXIST) return -1;
            // A leftover of a process that had this one's number, or one
            // that another copy is removing.
            if (RemoveIfLeftover(calls, dirFd, temporary, nullptr) != Leftover::Removed) Pause();
            continue;
        }
        if (LockedOrNoLocks(calls, file.Get()) && NameIs(dirFd, temporary.c_str(), file.Get())) {
            return file.Release();
        }
        Pause();
    }
    errno = EBUSY;  // never EEXIST: that would say the record's name is taken
    return -1;
}

// Written under this process's temporary name, then moved into place unless
// the name was taken meanwhile; where that move is refused (FUSE, some
// NFS servers), a second name and then the first one removed. -1 with
// EEXIST when the name is taken.
int CreateViaTemporaryName(FileCalls& calls, int dirFd, const std::string& name,
                           const std::optional<RecordBytes>& seed) {
    DropLeftoverNames(calls, dirFd, name, nullptr);
    const std::string temporary = TemporaryRecordName(name);
    Fd file(LockedTemporary(calls, dirFd, temporary));
    if (file.Get() < 0) return -1;
    if (!FillNew(calls, file.Get(), seed)) {
        if (errno == EEXIST) errno = EIO;
        CloseAndUnlink(calls, dirFd, temporary, file);
        return -1;
    }
    if (calls.RenameNoReplace(dirFd, temporary.c_str(), name.c_str()) == 0) {
        return Named(calls, dirFd, name, file, true);
    }
    struct stat made {};
    if (errno != EEXIST && ::fstat(file.Get(), &made) == 0 &&
        calls.LinkAt(dirFd, temporary.c_str(), dirFd, name.c_str(), 0) == 0) {
        // The temporary descriptor (and its lock) goes before the unlink,
        // and the file is opened again under its name. A crash between the
        // two names leaves the temporary one, which the next open removes.
        CloseAndUnlink(calls, dirFd, temporary, file);
        Fd named(OpenAtRetrying(calls, dirFd, name.c_str(), O_RDWR | kOpenFlags));
        if (named.Get() < 0) return -1;
        struct stat st {};
        if (::fstat(named.Get(), &st) != 0 || !SameFile(st, made)) {
            errno = EEXIST;  // another file has the name now: open that one
            return -1;
        }
        calls.FSync(dirFd);
        return named.Release();
    }
    CloseAndUnlink(calls, dirFd, temporary, file);
    return -1;
}

// Where the file system has neither unnamed files, nor a move that keeps
// an existing name, nor hard links (FUSE file systems: rclone, s3fs,
// encfs, gvfs), the file is created under its name, exclusively, and
// seeded by the open under the lock. A crash before the seed leaves the
// name on an empty file, which the next open with the seed fills.
int CreateUnderItsName(FileCalls& calls, int dirFd, const std::string& name) {
    const int fd = OpenAtRetrying(calls, dirFd, name.c_str(), O_CREAT | O_EXCL | O_RDWR | kOpenFlags, kNewFileMode);
    if (fd >= 0) calls.FSync(dirFd);
    return fd;
}

// A new file under name that holds seed (or nothing): after a crash at any
// step the name is absent, names the complete file, or (made the last way)
// names an empty one. Returns its descriptor, or -1 with errno (EEXIST:
// the name is taken).
int CreateComplete(FileCalls& calls, int dirFd, const std::string& name, const std::optional<RecordBytes>& seed) {
    // Unnamed in the folder, then linked in. Linking through /proc needs no
    // privilege, where a link of the descriptor itself (AT_EMPTY_PATH) does.
    {
        Fd file(OpenAtRetrying(calls, dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode));
        if (file.Get() >= 0 && FillNew(calls, file.Get(), seed)) {
            const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
            if (calls.LinkAt(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                return Named(calls, dirFd, name, file, false);
            }
            if (errno == EEXIST) return -1;
            // No /proc here: a temporary name instead.
        }
    }
    const int fd = CreateViaTemporaryName(calls, dirFd, name, seed);
    if (fd >= 0 || errno == EEXIST) return fd;
    // Refused (or failed another way, as on a full disk): the name at least,
    // so that a later write can fill it.
    return CreateUnderItsName(calls, dirFd, name);
}

// The existing file, for reading and writing where it can be written, else
// for reading. A link in its place (ELOOP) or no file is no record file.
int OpenExisting(FileCalls& calls, int dirFd, const char* name, bool& canWrite) {
    int fd = OpenAtRetrying(calls, dirFd, name, O_RDWR | kOpenFlags);
    canWrite = fd >= 0;
    if (fd >= 0 || errno == ELOOP || errno == ENOENT) return fd;
    return OpenAtRetrying(calls, dirFd, name, O_RDONLY | kOpenFlags);
}

RecordOpen Refused(RecordRefusal refusal, int error = 0) {
    RecordOpen result;
    result.refusal = refusal;
    result.error = error;
    return result;
}

// Why an existing name could not be opened at all.
RecordOpen Unopened(int dirFd, const std::string& name, int error) {
    struct stat st {};
    if (error == ELOOP) return Refused(RecordRefusal::Link);
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        return Refused(RecordRefusal::NotRegular);  // a socket, say (ENXIO)
    }
    return Refused(RecordRefusal::CannotOpen, error);
}

}  // namespace

std::string TemporaryRecordName(const std::string& name) {
    return "." + name + "." + std::to_string(::getpid()) + ".new";
}

bool IsTemporaryRecordName(const std::string& entry, const std::string& name) {
    const std::string head = "." + name + ".";
    const std::string tail = ".new";
    if (entry == "." + name + tail) return true;
    if (entry.size() <= head.size() + tail.size() || entry.compare(0, head.size(), head) != 0 ||
        entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    const auto first = entry.begin() + static_cast<std::ptrdiff_t>(head.size());
    const auto last = entry.end() - static_cast<std::ptrdiff_t>(tail.size());
    return std::all_of(first, last, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

RecordFile::~RecordFile() { Close(); }

RecordOpen RecordFile::Open(const std::filesystem::path& path, RecordCreate create,
                            const std::optional<RecordBytes>& seed) {
    Close();
    std::error_code ec;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    folder_ = std::filesystem::absolute(folder, ec);
    if (ec) folder_ = folder;
    name_ = path.filename().string();
    create_ = create;
    privateOpen_ = private_;
    return OpenRemembered(seed);
}

RecordOpen RecordFile::OpenRemembered(const std::optional<RecordBytes>& seed) {
    if (name_.empty()) return Refused(RecordRefusal::CannotOpen, EISDIR);
    Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) return Refused(RecordRefusal::CannotOpen, errno);

    RecordOpen result;
    bool canWrite = false;
    // This copy found the name taken by another copy's new file.
    bool taken = false;
    // Why this copy's create failed; the file is looked for once more all
    // the same, in case another copy made it meanwhile.
    int createError = 0;
    Fd file(OpenExisting(*calls_, dir.Get(), name_.c_str(), canWrite));
    if (file.Get() < 0 && errno == ENOENT) {
        if (create_ != RecordCreate::CreateMissing) return Refused(RecordRefusal::Missing);
        // Exclusive: of two copies of the game started at once only one
        // creates the file, and the other opens it. A dangling link is no
        // missing file (ELOOP above), so its target is never created.
        file.Reset(CreateComplete(*calls_, dir.Get(), name_, seed));
        if (file.Get() >= 0) {
            result.created = true;
            canWrite = true;
        } else {
            createError = errno;
            taken = createError == EEXIST;
            file.Reset(OpenExisting(*calls_, dir.Get(), name_.c_str(), canWrite));
        }
    }

    struct stat st {};
    for (int look = 1;; ++look) {
        if (file.Get() < 0) {
            if (errno != ENOENT) return Unopened(dir.Get(), name_, errno);
            if (createError == 0) return Refused(RecordRefusal::Missing);
            if (!taken || look >= kLooks) return Refused(RecordRefusal::CannotCreate, createError);
            Pause();
            file.Reset(OpenExisting(*calls_, dir.Get(), name_.c_str(), canWrite));
            continue;
        }
        if (::fstat(file.Get(), &st) != 0) return Refused(RecordRefusal::CannotOpen, errno);
        if (!S_ISREG(st.st_mode)) return Refused(RecordRefusal::NotRegular);
        if (st.st_uid != ::geteuid()) break;
        const bool liveSecondName = DropLeftoverNames(*calls_, dir.Get(), name_, &st);
        if (::fstat(file.Get(), &st) != 0) return Refused(RecordRefusal::CannotOpen, errno);
        // Another copy between the link of its new file and the unlink of
        // its temporary name: one name in a moment.
        if (st.st_nlink == 1 || !liveSecondName || look >= kLooks) break;
        Pause();
        file.Reset(OpenExisting(*calls_, dir.Get(), name_.c_str(), canWrite));
    }

    const bool mine = st.st_uid == ::geteuid();
    // A file shared with another name or owned by someone else is shown,
    // never written or copied: a write there would change what is not ours.
    result.ownFile = mine && st.st_nlink == 1;
    writable_ = canWrite && result.ownFile;
    fd_ = file.Release();
    if (!writable_) {
        result.refusal = !mine ? RecordRefusal::OtherOwner
                         : st.st_nlink != 1 ? RecordRefusal::SecondName
                                            : RecordRefusal::CannotWrite;
        result.access = RecordAccess::ReadOnly;
        return result;
    }
    // Files of earlier builds were 0644: anyone's read lock on one holds
    // back every save.
    if (privateOpen_ && (st.st_mode & kModeBits & ~kNewFileMode) != 0) {
        calls_->FChmod(fd_, st.st_mode & kNewFileMode);
    }
    if (st.st_size == 0) {
        // A first write needs a block, which a full disk no longer has.
        // Not every file system can reserve one (NFS): then it is left.
        calls_->FAllocate(fd_, FALLOC_FL_KEEP_SIZE, 0, kRecordSize);
        // Made empty by a crash before its seed, or by another copy that
        // is seeding it now.
        if (seed) SeedIfEmpty(*seed);
    }
    result.access = RecordAccess::ReadWrite;
    return result;
}

void RecordFile::SeedIfEmpty(const RecordBytes& seed) {
    // Under the lock, and only while still empty: another copy of the game
    // may have seeded it or saved a time meanwhile. A holder of the lock is
    // most likely another copy seeding the file it has just created, done
    // in a moment; one that holds it longer leaves the file as it is. The
    // file was found by its name just now: whether the name still leads
    // to it is the saves' question (TryLock).
    RecordLock lock = LockOpenFile();
    for (int look = 1; lock == RecordLock::Busy && look < kLooks; ++look) {
        Pause();
        lock = LockOpenFile();
    }
    if (lock != RecordLock::Held) return;
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size == 0) static_cast<void>(WriteSynced(*calls_, fd_, seed, 0));
    Unlock();
}

RecordAccess RecordFile::Access() const {
    if (fd_ < 0) return RecordAccess::None;
    return writable_ ? RecordAccess::ReadWrite : RecordAccess::ReadOnly;
}

std::optional<RecordBytes> RecordFile::Read(int recordNumber) {
    if (fd_ < 0 || recordNumber < 1) return std::nullopt;
    RecordBytes bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got,
                            OffsetOf(recordNumber) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got == 0) return std::nullopt;
    return bytes;
}

RecordWrite RecordFile::Write(int recordNumber, const RecordBytes& bytes) {
    if (fd_ < 0 || !writable_ || recordNumber < 1) return RecordWrite::Failed;
    if (WriteSynced(*calls_, fd_, bytes, OffsetOf(recordNumber))) return RecordWrite::Written;
    return errno == ENOSPC || errno == EDQUOT ? RecordWrite::NoSpace : RecordWrite::Failed;
}

RecordLock RecordFile::LockOpenFile() {
    if (calls_->SetLock(fd_, F_WRLCK) == 0) {
        locked_ = true;
        return RecordLock::Held;
    }
    if (errno == EAGAIN || errno == EACCES || errno == EINTR) return RecordLock::Busy;
    // A file system without locks (ENOLCK, EINVAL): no copy of the game
    // can hold one there, so nothing is waited for.
    return RecordLock::Held;
}

bool RecordFile::NameLeadsHere() const {
    Fd dir(::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat open {};
    struct stat named {};
    // Where the folder or the file cannot be looked at, the open file stands.
    if (dir.Get() < 0 || ::fstat(fd_, &open) != 0) return true;
    if (::fstatat(dir.Get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return errno != ENOENT;
    return SameFile(open, named);
}

RecordLock RecordFile::TryLock() {
    if (fd_ < 0 || !writable_) return RecordLock::NoWrite;
    if (locked_) return RecordLock::Held;
    const RecordLock lock = LockOpenFile();
    if (lock != RecordLock::Held || NameLeadsHere()) return lock;
    // A restore or a sync tool moved another file onto the name (or took
    // the name away): what is written now goes to the file the name holds.
    Close();
    OpenRemembered(std::nullopt);
    if (fd_ < 0 || !writable_) return RecordLock::NoWrite;
    return LockOpenFile();
}

void RecordFile::Unlock() {
    if (fd_ >= 0 && locked_) calls_->SetLock(fd_, F_UNLCK);
    locked_ = false;
}

void RecordFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);  // the only descriptor of its open file: lets go of the lock
        fd_ = -1;
    }
    writable_ = false;
    locked_ = false;
}

}  // namespace drill
