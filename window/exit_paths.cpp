#include "window/exit_paths.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace drill {
namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGHUP, SIGINT};

// The signal handler only writes a byte; the main loop reads it. The
// sockets live as long as the process.
int signalSockets[2] = {-1, -1};

void OnSignal(int /*signal*/) {
    const char byte = 1;
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(signalSockets[0], &byte, 1);
    errno = saved;
}

std::function<void()>* lastChance = nullptr;

void RunLastChance() {
    if (lastChance == nullptr) return;
    std::function<void()> run = std::move(*lastChance);
    lastChance = nullptr;
    if (run) run();
}

}  // namespace

ExitPaths::ExitPaths(std::function<void()> quit, std::function<void()> last, QObject* parent) : QObject(parent) {
    if (signalSockets[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        signalSockets[0] = signalSockets[1] = -1;
    }
    if (signalSockets[0] >= 0) {
        auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [quit] {
            char drained[16];
            while (::read(signalSockets[1], drained, sizeof drained) > 0) {
            }
            quit();
        });
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int sig : kQuitSignals) ::sigaction(sig, &action, nullptr);
    }

    // The session ends (logout): the window closes as its title bar's
    // button closes it.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [quit](QSessionManager&) { quit(); });

    // Qt ends the process with exit() when the display's connection breaks;
    // what atexit holds still runs then.
    static const bool registered = std::atexit(RunLastChance) == 0;
    (void)registered;
    delete lastChance;
    lastChance = new std::function<void()>(std::move(last));
}

ExitPaths::~ExitPaths() {
    for (const int sig : kQuitSignals) std::signal(sig, SIG_DFL);
    delete lastChance;
    lastChance = nullptr;
}

}  // namespace drill
