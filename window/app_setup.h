// What every process that shows the window sets up once, after creating its
// QApplication: the program itself, the GUI tests and the benchmarks.
#pragma once

namespace drill {

// The classic "Windows" style, which paints a button's face in exactly its
// palette colour (the default style tints it into a gradient), and the
// window's own font as the application's, so that the question box's kana
// come from the same face as the window's. (Form1 installs the font
// stand-ins itself.)
void PrepareApplication();

}  // namespace drill
