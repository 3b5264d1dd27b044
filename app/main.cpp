// The game's program: one window, no command line, no configuration.
#include <QApplication>

#include "engine/runtime.h"
#include "window/fonts.h"
#include "window/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The classic style paints a button's face in exactly its palette colour.
    QApplication::setStyle(QStringLiteral("Windows"));
    drill::InstallFontSubstitutions();

    drill::Form1 window(drill::ExecutableFolder());
    window.show();
    return QApplication::exec();
}
