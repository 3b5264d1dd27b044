// How every process that shows the game's window starts, in one place and
// one order: the program itself, the GUI tests and the window benchmarks.
#pragma once

#include <QApplication>

#include "window/font_config_preload.h"

namespace drill {

class Form1;

class WindowProgram {
public:
    // Before the QApplication: one malloc arena for every thread, only
    // Qt's accessibility bridge, fontconfig's configuration read on a
    // thread of its own while Qt connects to the display, the classic style. With it: the program's
    // identity for the desktop and the window's font as the application's.
    WindowProgram(int& argc, char** argv);

    QApplication& App() { return app_; }

private:
    // The steps before the QApplication, as members in their order.
    struct OneMallocArena {
        OneMallocArena();
    };
    struct ClassicStyle {
        ClassicStyle();
    };
    struct OneAccessibilityBridge {
        OneAccessibilityBridge();
    };
    OneMallocArena arena_;
    OneAccessibilityBridge bridge_;
    FontConfigPreload fontConfig_;  // reads while Qt connects to the display
    ClassicStyle style_;
    QApplication app_;
};

// Shows the window with its icon already set (where Qt draws the title bar
// itself, the bar is painted with the first frame and not again); the
// loading of the sound output, which the first frame need not wait for,
// runs once that frame has shown. (Qt's Japanese strings load later still,
// as the first question box opens, the only place they can show.)
void ShowWindow(Form1& window);

}  // namespace drill
