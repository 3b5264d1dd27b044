// Another process that holds a lock on a record file until the test lets it
// go: a second copy of the game inside its save (a write lock, and what it
// writes under it), or a reader that holds a read lock.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "tests/core/record_folder.h"

namespace drill::testing {

class LockHolder {
public:
    // type: F_WRLCK (on a write descriptor) or F_RDLCK (on a read-only one).
    // written: what it writes at offset 0 once it holds the lock.
    LockHolder(const std::filesystem::path& file, short type, const std::optional<Bytes>& written = std::nullopt) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0) throw std::runtime_error("pipe failed");
        child_ = ::fork();
        if (child_ < 0) throw std::runtime_error("fork failed");
        if (child_ == 0) {
            ::close(release_[1]);  // else the child would wait on its own end
            ::close(ready[0]);
            const int fd = ::open(file.c_str(), (type == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
            struct flock lock {};
            lock.l_type = type;
            lock.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, F_OFD_SETLKW, &lock) != 0) ::_exit(1);
            if (written && ::pwrite(fd, written->data(), written->size(), 0) != static_cast<ssize_t>(written->size())) {
                ::_exit(1);
            }
            char c = 'r';
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            static_cast<void>(::read(release_[0], &c, 1));  // until the test says so
            ::_exit(0);                                      // the lock goes with the process
        }
        ::close(ready[1]);
        char c = 0;
        held_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        ::close(release_[0]);
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Held() const { return held_; }
    void Release() {
        if (child_ <= 0) return;
        ::close(release_[1]);
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

}  // namespace drill::testing
