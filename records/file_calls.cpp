/*
 * Passes each call straight to Linux, with no retry and no check. Interrupted calls and short
 * writes are therefore the caller's to handle, as OpenAtRetrying and WriteAt in
 * records/record_file.cpp do.
 */
#include "records/file_calls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drill {

int FileCalls::OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    return ::openat(dirFd, name, flags, mode);
}

ssize_t FileCalls::PWrite(int fd, const void* data, size_t size, off_t offset) {
    return ::pwrite(fd, data, size, offset);
}

int FileCalls::FDataSync(int fd) { return ::fdatasync(fd); }

int FileCalls::FSync(int fd) { return ::fsync(fd); }

int FileCalls::LinkAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName, int flags) {
    return ::linkat(oldDirFd, oldName, newDirFd, newName, flags);
}

int FileCalls::RenameNoReplace(int dirFd, const char* oldName, const char* newName) {
    return ::renameat2(dirFd, oldName, dirFd, newName, RENAME_NOREPLACE);
}

int FileCalls::UnlinkAt(int dirFd, const char* name) { return ::unlinkat(dirFd, name, 0); }

int FileCalls::SetLock(int fd, short type) {
    // The braces matter: this kind of lock needs l_pid to be 0 and otherwise fails with EINVAL,
    // which the callers take for a file system without locks.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;  // l_start and l_len 0: the whole file
    // Returns at once when the lock is held elsewhere. The lock belongs to the open file
    // description, not to the process.
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

int FileCalls::FChmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }

int FileCalls::FAllocate(int fd, int mode, off_t offset, off_t length) {
    return ::fallocate(fd, mode, offset, length);
}

FileCalls& SystemFileCalls() {
    static FileCalls calls;
    return calls;
}

}  // namespace drill
