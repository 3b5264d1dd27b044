// What every process that shows the window sets up once, after creating its
// QApplication: the program itself, the GUI tests and the benchmarks.
#pragma once

namespace drill {

// The classic "Windows" style, which paints a button's face in exactly its
// palette colour (the default style tints it into a gradient), the window's
// own font as the application's, so that the question box's kana come from
// the same face as the window's, and Qt's own Japanese translation, so that
// the question box's buttons read OK and キャンセル whatever the desktop's
// language (English when the translation is not installed). (Form1
// installs the font stand-ins itself.)
void PrepareApplication();

// The program's identity for the desktop: names, version, the desktop
// entry's id and the window icon built into the program.
void SetProgramIdentity();

// The installed theme icon as the window icon, where there is one. Looking
// it up reads the icon theme's index, a tenth of the start-up's work, so
// the program does it once the window has shown (the built-in copy is the
// same picture).
void UseThemeIcon();

}  // namespace drill
