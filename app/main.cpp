// The game's program: one window, no command line, no configuration.
#include <QApplication>

#include "engine/runtime.h"
#include "window/app_setup.h"
#include "window/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    drill::PrepareApplication();

    drill::Form1 window(drill::ExecutableFolder());
    window.show();
    return QApplication::exec();
}
