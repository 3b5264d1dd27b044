#include "window/window_program.h"

#include <malloc.h>
#include <stdlib.h>

#include "window/app_setup.h"
#include "window/first_frame.h"
#include "window/form1.h"

namespace drill {

// One malloc arena for every thread: the program's threads (fontconfig's
// reader, Qt's, the sound connection's) allocate little, and with an arena
// each their freed memory would stay apart, unused by the others.
WindowProgram::OneMallocArena::OneMallocArena() { mallopt(M_ARENA_MAX, 1); }

WindowProgram::ClassicStyle::ClassicStyle() { UseClassicStyle(); }

// A desktop's Qt theme can load GTK into the program (GNOME's, with
// qt6-gtk-platformtheme), and GTK's own accessibility bridge with it: two
// bridges of one process then answer a screen reader, and an AT-SPI client
// was seen to deadlock on them. Qt's bridge is the one that knows the
// window. A user's own choice stands.
WindowProgram::OneAccessibilityBridge::OneAccessibilityBridge() { setenv("NO_AT_BRIDGE", "1", 0); }

WindowProgram::WindowProgram(int& argc, char** argv) : app_(argc, argv) {
    fontConfig_.Wait();
    SetProgramIdentity();
    PrepareApplication(app_);
}

void ShowWindow(Form1& window) {
    // Parented to the window, so that it goes with it.
    auto* watch = new FirstFrameWatch(window, [&window] { window.LoadSoundOutput(); });
    watch->setParent(&window);
    UseWindowIcon();
    window.show();
}

}  // namespace drill
