#include "records/record_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drill {

namespace {

off_t OffsetOf(int recordNumber) {
    return static_cast<off_t>(recordNumber - 1) * static_cast<off_t>(std::tuple_size_v<RecordBytes>);
}

}  // namespace

RecordFile::~RecordFile() { Close(); }

bool RecordFile::Open(const std::filesystem::path& path) {
    Close();
    // O_CLOEXEC: the file is ours alone; no child process inherits it.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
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
    if (fd_ < 0 || recordNumber < 1) return false;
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

void RecordFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace drill
