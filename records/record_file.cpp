#include "records/record_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace drill {

namespace {

// Only the user who runs the game may read the file: anyone who can read
// it could hold a lock on it and keep every save waiting.
constexpr mode_t kNewFileMode = 0600;

// Never through a symbolic link; O_NONBLOCK keeps an open of a FIFO in the
// file's place from waiting for a writer.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

off_t OffsetOf(int recordNumber) {
    return static_cast<off_t>(recordNumber - 1) * static_cast<off_t>(std::tuple_size_v<RecordBytes>);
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

void UnlinkKeepingErrno(FileCalls& calls, int dirFd, const std::string& name) {
    const int saved = errno;
    calls.UnlinkAt(dirFd, name.c_str());
    errno = saved;
}

// What a new file starts with, on the disk before the file has a name.
bool FillNew(FileCalls& calls, int fd, const std::optional<RecordBytes>& seed) {
    return !seed || WriteSynced(calls, fd, *seed, 0);
}

// The new file now has its name: the name is checked to be this file (a
// second copy of the game may have put its own under the temporary name
// meanwhile) and made to reach the disk with the folder.
int Named(FileCalls& calls, int dirFd, const std::string& name, Fd& file) {
    struct stat mine {};
    struct stat named {};
    if (::fstat(file.Get(), &mine) != 0 || ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(mine, named)) {
        errno = EEXIST;  // the name holds another copy's file: open that one
        return -1;
    }
    calls.FSync(dirFd);
    return file.Release();
}

// A new file under name that holds seed (or nothing), so that after a crash
// at any step the name is either absent or names the complete file. Returns
// its descriptor, or -1 with errno (EEXIST: the name is taken).
int CreateComplete(FileCalls& calls, int dirFd, const std::string& name, const std::optional<RecordBytes>& seed) {
    // Unnamed in the folder, then linked in. Linking through /proc needs no
    // privilege, where a link of the descriptor itself (AT_EMPTY_PATH) does.
    Fd file(OpenAtRetrying(calls, dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode));
    if (file.Get() >= 0) {
        if (!FillNew(calls, file.Get(), seed)) return -1;
        const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
        if (calls.LinkAt(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return Named(calls, dirFd, name, file);
        }
        if (errno == EEXIST) return -1;
        // No /proc here: a temporary name instead.
    }

    // A file system without unnamed files (NFS, CIFS, vfat, older
    // overlayfs): written under a temporary name, then moved into place
    // unless the name was taken meanwhile.
    const std::string temporary = TemporaryRecordName(name);
    calls.UnlinkAt(dirFd, temporary.c_str());  // what a crash left
    file.Reset(OpenAtRetrying(calls, dirFd, temporary.c_str(), O_CREAT | O_EXCL | O_RDWR | kOpenFlags, kNewFileMode));
    if (file.Get() < 0) return -1;
    if (!FillNew(calls, file.Get(), seed)) {
        UnlinkKeepingErrno(calls, dirFd, temporary);
        return -1;
    }
    if (calls.RenameNoReplace(dirFd, temporary.c_str(), name.c_str()) == 0) return Named(calls, dirFd, name, file);
    // Where that move is refused too, a second name and then the first one
    // removed: a crash between them leaves two names, which the next open
    // mends.
    if (errno != EEXIST && calls.LinkAt(dirFd, temporary.c_str(), dirFd, name.c_str(), 0) == 0) {
        calls.UnlinkAt(dirFd, temporary.c_str());
        return Named(calls, dirFd, name, file);
    }
    UnlinkKeepingErrno(calls, dirFd, temporary);
    return -1;
}

// The existing file, for reading and writing where it can be written, else
// for reading. A link in its place (ELOOP) or no file is no record file.
int OpenExisting(FileCalls& calls, int dirFd, const char* name, bool& canWrite) {
    int fd = OpenAtRetrying(calls, dirFd, name, O_RDWR | kOpenFlags);
    canWrite = fd >= 0;
    if (fd >= 0 || errno == ELOOP || errno == ENOENT) return fd;
    return OpenAtRetrying(calls, dirFd, name, O_RDONLY | kOpenFlags);
}

// A crash between the two names of a new file leaves this program's
// temporary name as the file's second link; only that name is removed.
void DropLeftoverName(FileCalls& calls, int dirFd, const std::string& name, const struct stat& file) {
    const std::string temporary = TemporaryRecordName(name);
    struct stat other {};
    if (::fstatat(dirFd, temporary.c_str(), &other, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(file, other)) {
        calls.UnlinkAt(dirFd, temporary.c_str());
    }
}

}  // namespace

std::string TemporaryRecordName(const std::string& name) { return "." + name + ".new"; }

RecordFile::~RecordFile() { Close(); }

RecordOpen RecordFile::Open(const std::filesystem::path& path, RecordCreate create,
                            const std::optional<RecordBytes>& seed) {
    Close();
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string name = path.filename().string();
    if (name.empty()) return {};

    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) return {};

    RecordOpen result;
    bool canWrite = false;
    Fd file(OpenExisting(*calls_, dir.Get(), name.c_str(), canWrite));
    if (file.Get() < 0 && errno == ENOENT && create == RecordCreate::CreateMissing) {
        // Exclusive: of two copies of the game started at once only one
        // creates the file, and the other opens it. A dangling link is no
        // missing file (ELOOP above), so its target is never created.
        file.Reset(CreateComplete(*calls_, dir.Get(), name, seed));
        if (file.Get() >= 0) {
            result.created = true;
            canWrite = true;
        } else {
            // The name taken meanwhile (EEXIST), or this copy's temporary
            // name taken by another copy's: whatever now has the name.
            file.Reset(OpenExisting(*calls_, dir.Get(), name.c_str(), canWrite));
        }
    }
    if (file.Get() < 0) return {};

    struct stat st {};
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    const bool mine = st.st_uid == ::geteuid();
    if (mine && st.st_nlink == 2) {
        DropLeftoverName(*calls_, dir.Get(), name, st);
        if (::fstat(file.Get(), &st) != 0) return {};
    }
    // A file shared with another name or owned by someone else is shown,
    // never written or copied: a write there would change what is not ours.
    result.ownFile = mine && st.st_nlink == 1;
    writable_ = canWrite && result.ownFile;
    fd_ = file.Release();
    // A file created empty by an earlier start that ended before its copy.
    if (writable_ && !result.created && seed && st.st_size == 0) SeedIfEmpty(*seed);
    result.access = writable_ ? RecordAccess::ReadWrite : RecordAccess::ReadOnly;
    return result;
}

void RecordFile::SeedIfEmpty(const RecordBytes& seed) {
    // Under the lock, and only while still empty: another copy of the game
    // may have seeded it or saved a time meanwhile.
    if (TryLock() != RecordLock::Held) return;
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

RecordLock RecordFile::TryLock() {
    if (fd_ < 0 || !writable_) return RecordLock::NoWrite;
    if (locked_) return RecordLock::Held;
    if (calls_->SetLock(fd_, F_WRLCK) == 0) {
        locked_ = true;
        return RecordLock::Held;
    }
    if (errno == EAGAIN || errno == EACCES || errno == EINTR) return RecordLock::Busy;
    // A file system without locks (ENOLCK, EINVAL): no copy of the game
    // can hold one there, so nothing is waited for.
    return RecordLock::Held;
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
