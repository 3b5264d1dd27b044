#include "records/record_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace drill {

namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr std::chrono::milliseconds kLockRetry{10};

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
        if (fd_ >= 0) ::close(fd_);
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

int OpenAtRetrying(int dirFd, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::openat(dirFd, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The existing file, for reading and writing where it can be written, else
// for reading. A link in its place (ELOOP) or no file is no record file.
int OpenExisting(int dirFd, const char* name, bool& canWrite) {
    int fd = OpenAtRetrying(dirFd, name, O_RDWR | kOpenFlags);
    canWrite = fd >= 0;
    if (fd >= 0 || errno == ELOOP || errno == ENOENT) return fd;
    return OpenAtRetrying(dirFd, name, O_RDONLY | kOpenFlags);
}

}  // namespace

RecordFile::~RecordFile() { Close(); }

RecordOpen RecordFile::Open(const std::filesystem::path& path, RecordCreate create) {
    Close();
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string name = path.filename().string();
    if (name.empty()) return {};

    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) return {};

    RecordOpen result;
    bool canWrite = false;
    Fd file(-1);
    if (create == RecordCreate::CreateMissing) {
        // Exclusive: a dangling link is not followed, and of two copies of
        // the game started at once only one creates the file.
        file.Reset(OpenAtRetrying(dir.Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, kNewFileMode));
        if (file.Get() >= 0) {
            result.created = true;
            canWrite = true;
            // The new name reaches the disk with its folder.
            ::fsync(dir.Get());
        } else if (errno != EEXIST) {
            // Not creatable here (a read-only folder): there is no file.
            return {};
        }
    }
    if (file.Get() < 0) file.Reset(OpenExisting(dir.Get(), name.c_str(), canWrite));
    if (file.Get() < 0) return {};

    struct stat st {};
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // A file shared with another name or owned by someone else is shown,
    // never written: a write there would change what is not ours.
    writable_ = canWrite && st.st_nlink == 1 && st.st_uid == ::geteuid();
    fd_ = file.Release();
    result.access = writable_ ? RecordAccess::ReadWrite : RecordAccess::ReadOnly;
    return result;
}

RecordAccess RecordFile::Access() const {
    if (fd_ < 0) return RecordAccess::None;
    return writable_ ? RecordAccess::ReadWrite : RecordAccess::ReadOnly;
}

std::optional<RecordBytes> RecordFile::Read(int recordNumber) const {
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

bool RecordFile::Write(int recordNumber, const RecordBytes& bytes) {
    if (fd_ < 0 || !writable_ || recordNumber < 1) return false;
    std::size_t put = 0;
    while (put < bytes.size()) {
        ssize_t n = ::pwrite(fd_, bytes.data() + put, bytes.size() - put,
                             OffsetOf(recordNumber) + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        put += static_cast<std::size_t>(n);
    }
    return ::fdatasync(fd_) == 0;
}

bool RecordFile::Lock(std::chrono::milliseconds maxWait) {
    if (fd_ < 0) return false;
    if (locked_) return true;
    // Never blocks: a copy of the game (or anything else) that keeps the
    // lock can hold a save up by maxWait at most.
    const auto deadline = std::chrono::steady_clock::now() + maxWait;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kLockRetry);
    }
}

void RecordFile::Unlock() {
    if (fd_ >= 0 && locked_) ::flock(fd_, LOCK_UN);
    locked_ = false;
}

void RecordFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);  // also lets go of the lock
        fd_ = -1;
    }
    writable_ = false;
    locked_ = false;
}

}  // namespace drill
