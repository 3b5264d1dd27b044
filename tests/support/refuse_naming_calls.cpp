// Loaded with LD_PRELOAD into the real program, this makes every folder
// behave as a FUSE file system (rclone, s3fs, encfs, gvfs) does for the
// three ways of giving a finished file its name: an unnamed file
// (O_TMPFILE) is refused with EOPNOTSUPP, renameat2 with EINVAL, link and
// linkat with EPERM. Everything else goes to the C library.
//
// Where REFUSE_NAMING_LOG names a file, each refusal appends one line to it
// ("O_TMPFILE", "renameat2", "link"), so that a test can tell that the
// program really met them.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using OpenAtFn = int (*)(int, const char*, int, ...);
using OpenFn = int (*)(const char*, int, ...);

template <typename Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

// Refuses with error after noting the call; never touches errno otherwise.
int Refuse(const char* what, int error) {
    if (const char* log = std::getenv("REFUSE_NAMING_LOG")) {
        static const OpenFn realOpen = Next<OpenFn>("open");
        const int fd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            static_cast<void>(::write(fd, what, std::strlen(what)));
            static_cast<void>(::write(fd, "\n", 1));
            ::close(fd);
        }
    }
    errno = error;
    return -1;
}

bool Unnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

// The mode argument is there with O_CREAT and O_TMPFILE only.
mode_t ModeOf(int flags, va_list args) {
    return (flags & O_CREAT) != 0 || Unnamed(flags) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int openat(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    if (Unnamed(flags)) return Refuse("O_TMPFILE", EOPNOTSUPP);
    static const OpenAtFn real = Next<OpenAtFn>("openat");
    return real(dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    if (Unnamed(flags)) return Refuse("O_TMPFILE", EOPNOTSUPP);
    static const OpenAtFn real = Next<OpenAtFn>("openat64");
    return real(dirFd, path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    if (Unnamed(flags)) return Refuse("O_TMPFILE", EOPNOTSUPP);
    static const OpenFn real = Next<OpenFn>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    if (Unnamed(flags)) return Refuse("O_TMPFILE", EOPNOTSUPP);
    static const OpenFn real = Next<OpenFn>("open64");
    return real(path, flags, mode);
}

int renameat2(int, const char*, int, const char*, unsigned int) { return Refuse("renameat2", EINVAL); }

int link(const char*, const char*) noexcept { return Refuse("link", EPERM); }

int linkat(int, const char*, int, const char*, int) noexcept { return Refuse("link", EPERM); }

}  // extern "C"
