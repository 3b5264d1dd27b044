// The system calls through which the record file changes anything on disk,
// behind one seam: the program uses the system's own, and a test can log
// them, refuse one (as a file system without it would) or end the process
// before one (as a crash would).
#pragma once

#include <sys/types.h>

namespace drill {

class FileCalls {
public:
    virtual ~FileCalls() = default;

    // Each returns what the system call returns and leaves errno as it does.
    virtual int OpenAt(int dirFd, const char* name, int flags, mode_t mode);
    virtual ssize_t PWrite(int fd, const void* data, size_t size, off_t offset);
    virtual int FDataSync(int fd);
    virtual int FSync(int fd);
    virtual int LinkAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName, int flags);
    // renameat2 with RENAME_NOREPLACE.
    virtual int RenameNoReplace(int dirFd, const char* oldName, const char* newName);
    virtual int UnlinkAt(int dirFd, const char* name);
    // fcntl(F_OFD_SETLK) over the whole file: F_WRLCK or F_UNLCK.
    virtual int SetLock(int fd, short type);
    virtual int FChmod(int fd, mode_t mode);
    virtual int FAllocate(int fd, int mode, off_t offset, off_t length);
};

// The system's own calls.
FileCalls& SystemFileCalls();

}  // namespace drill
