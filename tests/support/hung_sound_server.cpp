/*
 * Binds a Unix socket and runs one thread that accepts clients and keeps them open without a word.
 * The constructor starts the thread only once socket and pipe exist; Close wakes it through the
 * pipe, joins it and then closes the held connections.
 */
#include "tests/support/hung_sound_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace drill::testing {

HungSoundServer::HungSoundServer(const std::filesystem::path& runtimeFolder)
    : path_(runtimeFolder / "pulse" / "native") {
    std::filesystem::create_directories(path_.parent_path());
    std::filesystem::permissions(path_.parent_path(), std::filesystem::perms::owner_all);
    // bind fails on a path that exists, so a leftover socket file goes first.
    std::filesystem::remove(path_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path_.string();
    // Equal length is refused too, since the terminating zero needs a byte.
    if (name.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        // A constructor that throws gets no destructor call, so what was opened is closed here;
        // descriptors not yet made are still -1 and skipped.
        Close();
        throw std::runtime_error("no hung server socket at " + name);
    }
    thread_ = std::thread([this] { Run(); });
}

HungSoundServer::~HungSoundServer() { Close(); }

void HungSoundServer::Close() {
    if (thread_.joinable()) {
        const char stop = 1;
        (void)::write(wake_[1], &stop, 1);
        // The thread appends to held_, so it must have ended before the list is read.
        thread_.join();
    }
    for (int fd : held_) ::close(fd);
    held_.clear();
    for (int* fd : {&listener_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void HungSoundServer::Run() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Held open, never read: the client's handshake waits for ever.
        held_.push_back(client);
        ++accepted_;
    }
}

}  // namespace drill::testing
