// A stand-in for a sound server that has stopped answering: a Unix socket
// at <runtime folder>/pulse/native, where a client looks for its per-user
// server, that accepts every connection and then reads and writes nothing.
// A client's handshake stays unanswered until libpulse gives up on it.
#pragma once

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace drill::testing {

class HungSoundServer {
public:
    // Listens at once; throws when the socket cannot be made.
    explicit HungSoundServer(const std::filesystem::path& runtimeFolder);
    ~HungSoundServer();
    HungSoundServer(const HungSoundServer&) = delete;
    HungSoundServer& operator=(const HungSoundServer&) = delete;

    // Connections accepted so far.
    int Accepted() const { return accepted_; }
    // Closes every connection and the socket, and removes its file, so that
    // a real server may take the address. Idempotent.
    void Close();

    const std::filesystem::path& SocketPath() const { return path_; }

private:
    void Run();

    std::filesystem::path path_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};  // a pipe that ends the accepting thread
    std::atomic<int> accepted_{0};
    std::vector<int> held_;  // the accepting thread's, until it ends
    std::thread thread_;
};

}  // namespace drill::testing
