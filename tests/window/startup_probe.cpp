// Times a program's start under X: from exec to its top-level window being
// mapped, and to the first complete frame, seen as one pixel of the window
// taking a given colour. Reads the child's peak RSS (VmHWM) at that frame,
// can click a point of the window through XTest (at the map or at the
// frame) and reads the peak again a while later. Prints one line:
//   map_ms=.. frame_ms=.. hwm_frame_kb=.. click_ms=.. hwm_after_kb=..
// Usage: startup_probe --pixel X,Y [options] -- PROGRAM [ARG...]
//   --pixel X,Y        the pixel of the window to watch (client coordinates);
//                      no default: the callers take it from the design table
//                      (tools/design_point), so that it follows the layout
//   --color RRGGBB     its colour in the complete frame (default FFFF00)
//   --click X,Y        click there (client coordinates) ...
//   --click-at map|frame   ... as soon as the window is mapped, or at the frame
//   --after-ms N       read the peak RSS again N ms after the frame (or click)
//   --keep             leave the child running until it ends by itself
//   --smaps FILE       copy the child's /proc/PID/smaps to FILE at the frame
//                      (and to FILE.after with the second peak)
//   --timeout-ms N     give up after N ms (default 20000)
// The screen must be clear of other windows: the probe waits up to 2 s for
// it. Exit status 0 when the frame was seen, 1 on a timeout or a screen that
// stays taken, 2 on bad usage.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr long kPollMicroseconds = 500;  // between two looks at the pixel
constexpr double kClearScreenMs = 2000;  // for the last child's windows to go

struct Point {
    int x = 0;
    int y = 0;
};

struct Options {
    std::optional<Point> pixel;
    unsigned long color = 0xFFFF00;
    std::optional<Point> click;
    bool clickAtMap = false;
    int afterMs = 0;
    bool keep = false;
    const char* smaps = nullptr;
    int timeoutMs = 20000;
    char** program = nullptr;
};

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::optional<Point> ParsePoint(const char* text) {
    Point p;
    if (std::sscanf(text, "%d,%d", &p.x, &p.y) != 2) return std::nullopt;
    return p;
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--") {
            if (i + 1 >= argc || !o.pixel) return std::nullopt;
            o.program = argv + i + 1;
            return o;
        }
        if (!hasValue && a != "--keep") return std::nullopt;
        if (a == "--pixel") {
            o.pixel = ParsePoint(argv[++i]);
            if (!o.pixel) return std::nullopt;
        } else if (a == "--color") {
            o.color = std::strtoul(argv[++i], nullptr, 16);
        } else if (a == "--click") {
            o.click = ParsePoint(argv[++i]);
            if (!o.click) return std::nullopt;
        } else if (a == "--click-at") {
            o.clickAtMap = std::string_view(argv[++i]) == "map";
        } else if (a == "--after-ms") {
            o.afterMs = std::atoi(argv[++i]);
        } else if (a == "--keep") {
            o.keep = true;
        } else if (a == "--smaps") {
            o.smaps = argv[++i];
        } else if (a == "--timeout-ms") {
            o.timeoutMs = std::atoi(argv[++i]);
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

long PeakRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

void CopySmaps(pid_t pid, const std::string& file) {
    std::ifstream from("/proc/" + std::to_string(pid) + "/smaps");
    std::ofstream(file) << from.rdbuf();
}

// The process that owns a window, from the _NET_WM_PID that Qt sets before
// it maps the window; 0 when the window does not say.
long WindowPid(Display* d, Window w) {
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left,
                           &data) == Success &&
        data != nullptr) {
        if (format == 32 && count == 1) pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// A failed XGetImage (the window not yet viewable) must not end the probe.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::optional<unsigned long> PixelAt(Display* d, Window w, Point p) {
    XImage* image = XGetImage(d, w, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

void Click(Display* d, Window w, Point p) {
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), p.x, p.y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

void SleepMs(double ms) {
    if (ms > 0) usleep(static_cast<useconds_t>(ms * 1000));
}

// Whether any window is viewable on the screen. Until its first paint, a
// newly mapped window shows what was beneath it, and a window left there
// (the last child's, not yet destroyed) could pass for the frame.
bool ScreenHasWindow(Display* d, Window root) {
    Window rootOfTree = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, root, &rootOfTree, &parent, &children, &count) == 0) return false;
    bool any = false;
    for (unsigned int i = 0; i < count && !any; ++i) {
        XWindowAttributes attributes{};
        any = XGetWindowAttributes(d, children[i], &attributes) != 0 &&
              attributes.map_state == IsViewable;
    }
    if (children != nullptr) XFree(children);
    return any;
}

void EndChild(pid_t pid, bool keep) {
    if (!keep) kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s --pixel X,Y [--color RRGGBB] [--click X,Y] "
                             "[--click-at map|frame] [--after-ms N] [--keep] [--smaps FILE] [--timeout-ms N] "
                             "-- PROGRAM [ARG...]\n"
                             "  --pixel X,Y is required: the pixel to watch, in client coordinates\n"
                             "  (tools/design_point gives a control's, e.g. 'Command3(0)')\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(d);
    const double clearBy = NowMs() + kClearScreenMs;
    while (ScreenHasWindow(d, root)) {
        if (NowMs() > clearBy) {
            std::fprintf(stderr, "startup_probe: another window is on the screen\n");
            return 1;
        }
        SleepMs(1);
    }
    // Listening before the child exists, so that its map cannot be missed.
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(options->program[0], options->program);
        std::perror("startup_probe: exec");
        _exit(127);
    }
    const double deadline = start + options->timeoutMs;

    Window window = 0;
    double mapped = 0;
    while (window == 0) {
        while (XPending(d) == 0) {
            if (NowMs() > deadline || waitpid(pid, nullptr, WNOHANG) == pid) {
                std::fprintf(stderr, "startup_probe: no window was mapped\n");
                EndChild(pid, false);
                return 1;
            }
            SleepMs(0.2);
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != MapNotify || e.xmap.override_redirect) continue;
        const long owner = WindowPid(d, e.xmap.window);
        if (owner != 0 && owner != pid) continue;
        window = e.xmap.window;
        mapped = NowMs();
    }
    double clicked = 0;
    if (options->click && options->clickAtMap) {
        Click(d, window, *options->click);
        clicked = NowMs();
    }

    double frame = 0;
    while (frame == 0) {
        const auto pixel = PixelAt(d, window, *options->pixel);
        if (pixel && *pixel == options->color) {
            frame = NowMs();
            break;
        }
        if (NowMs() > deadline) {
            std::fprintf(stderr, "startup_probe: the pixel never turned %06lx\n", options->color);
            EndChild(pid, false);
            return 1;
        }
        usleep(kPollMicroseconds);
    }
    const long hwmFrame = PeakRssKb(pid);
    if (options->smaps != nullptr) CopySmaps(pid, options->smaps);
    if (options->click && !options->clickAtMap) {
        Click(d, window, *options->click);
        clicked = NowMs();
    }
    long hwmAfter = -1;
    if (options->afterMs > 0) {
        SleepMs(options->afterMs - (NowMs() - frame));
        hwmAfter = PeakRssKb(pid);
        if (options->smaps != nullptr) CopySmaps(pid, std::string(options->smaps) + ".after");
    }
    std::printf("map_ms=%.1f frame_ms=%.1f hwm_frame_kb=%ld click_ms=%.1f hwm_after_kb=%ld\n",
                mapped - start, frame - start, hwmFrame, clicked > 0 ? clicked - start : 0.0,
                hwmAfter);
    std::fflush(stdout);
    XCloseDisplay(d);
    EndChild(pid, options->keep);
    return 0;
}
