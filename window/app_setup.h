// What every process that shows the window sets up once, around creating
// its QApplication: the program itself, the GUI tests and the benchmarks.
#pragma once

#include <QApplication>

namespace drill {

// The classic "Windows" style, which paints a button's face in exactly its
// palette colour (the default style tints it into a gradient). Called
// before the QApplication is made, so that Qt never makes its default
// style only to replace it.
void UseClassicStyle();

// After the QApplication is made: the window's own font as the
// application's, so that the question box's kana come from the same face
// as the window's (Form1 installs the font stand-ins itself); the watch
// for the first key, from which on the focus is drawn thick.
void PrepareApplication(QApplication& app);

// The program's identity for the desktop: names, version and the desktop
// entry's id.
void SetProgramIdentity();

// The icon built into the program as the window icon. Set before the window
// shows: where Qt draws the title bar itself (Wayland without the
// compositor's decorations), the bar is painted with the first frame and
// not again for an icon that comes later.
void UseWindowIcon();

}  // namespace drill
