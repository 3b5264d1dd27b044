// A seam over the record file's system calls for tests: logs each call by
// name, refuses the named ones (as a file system without them would), opens
// nothing for writing in one folder (as if its files were read-only), and
// can end the process with SIGKILL just before the Nth call (as a crash
// would).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "records/file_calls.h"

namespace drill::testing {

// The names in the log: "open unnamed", "open <name>", "create <name>"
// (an exclusive create), "pwrite", "fdatasync", "fsync", "link from /proc",
// "link", "rename", "unlink <name>", "lock", "unlock", "fchmod",
// "fallocate".
class ScriptedFileCalls : public FileCalls {
public:
    std::vector<std::string> log;
    // Calls refused, with the errno each gives.
    std::map<std::string, int> refuse;
    // Files in this folder open for reading only.
    std::optional<std::filesystem::path> readOnlyFolder;
    // The call (counting from 1) before which the process is killed; 0: none.
    int killBefore = 0;
    // The names unlinked while this process had a file open through them,
    // which NFS turns into a .nfsXXXX name of the file until it is closed.
    std::vector<std::string> unlinkedWhileOpen;

    int OpenAt(int dirFd, const char* name, int flags, mode_t mode) override {
        const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
        const char* call = (flags & O_CREAT) != 0 ? "create " : "open ";
        if (!Enter(unnamed ? "open unnamed" : call + std::string(name))) return -1;
        if (!unnamed && (flags & O_ACCMODE) != O_RDONLY && InReadOnlyFolder(dirFd)) {
            errno = EACCES;
            return -1;
        }
        return FileCalls::OpenAt(dirFd, name, flags, mode);
    }
    ssize_t PWrite(int fd, const void* data, size_t size, off_t offset) override {
        return Enter("pwrite") ? FileCalls::PWrite(fd, data, size, offset) : -1;
    }
    int FDataSync(int fd) override { return Enter("fdatasync") ? FileCalls::FDataSync(fd) : -1; }
    int FSync(int fd) override { return Enter("fsync") ? FileCalls::FSync(fd) : -1; }
    int LinkAt(int oldDirFd, const char* oldName, int newDirFd, const char* newName, int flags) override {
        const bool fromProc = std::strncmp(oldName, "/proc/", 6) == 0;
        if (!Enter(fromProc ? "link from /proc" : "link")) return -1;
        return FileCalls::LinkAt(oldDirFd, oldName, newDirFd, newName, flags);
    }
    int RenameNoReplace(int dirFd, const char* oldName, const char* newName) override {
        return Enter("rename") ? FileCalls::RenameNoReplace(dirFd, oldName, newName) : -1;
    }
    int UnlinkAt(int dirFd, const char* name) override {
        if (!Enter(std::string("unlink ") + name)) return -1;
        if (OpenThrough(dirFd, name)) unlinkedWhileOpen.emplace_back(name);
        return FileCalls::UnlinkAt(dirFd, name);
    }
    int SetLock(int fd, short type) override {
        return Enter(type == F_UNLCK ? "unlock" : "lock") ? FileCalls::SetLock(fd, type) : -1;
    }
    int FChmod(int fd, mode_t mode) override { return Enter("fchmod") ? FileCalls::FChmod(fd, mode) : -1; }
    int FAllocate(int fd, int mode, off_t offset, off_t length) override {
        return Enter("fallocate") ? FileCalls::FAllocate(fd, mode, offset, length) : -1;
    }

private:
    bool Enter(const std::string& call) {
        log.push_back(call);
        if (killBefore != 0 && static_cast<int>(log.size()) == killBefore) ::kill(::getpid(), SIGKILL);
        const auto refused = refuse.find(call);
        if (refused == refuse.end()) return true;
        errno = refused->second;
        return false;
    }
    // Whether a descriptor of this process was opened through that name
    // (its link in /proc names the path it was opened by).
    static bool OpenThrough(int dirFd, const char* name) {
        std::error_code ec;
        const std::filesystem::path path =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(dirFd), ec) / name;
        if (ec) return false;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            if (std::filesystem::read_symlink(entry.path(), ec) == path) return true;
        }
        return false;
    }
    bool InReadOnlyFolder(int dirFd) const {
        struct stat dir {};
        struct stat folder {};
        return readOnlyFolder && ::fstat(dirFd, &dir) == 0 && ::stat(readOnlyFolder->c_str(), &folder) == 0 &&
               dir.st_dev == folder.st_dev && dir.st_ino == folder.st_ino;
    }
};

}  // namespace drill::testing
