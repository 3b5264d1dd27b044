// The game's program: one window and no configuration; --help and --version
// are answered before Qt starts, every other argument goes to Qt.
#include <QApplication>
#include <malloc.h>

#include <cstdio>

#include "app/command_line.h"
#include "engine/runtime.h"
#include "window/app_setup.h"
#include "window/first_frame.h"
#include "window/font_config_preload.h"
#include "window/form1.h"

int main(int argc, char* argv[]) {
    if (const auto code = drill::AnswerInfoOption(argc, argv, stdout)) return *code;

    // One malloc arena for every thread: the program's threads (fontconfig's
    // reader, Qt's, the sound connection's) allocate little, and with an
    // arena each their freed memory would stay apart, unused by the others.
    mallopt(M_ARENA_MAX, 1);
    drill::FontConfigPreload fontConfig;
    drill::UseClassicStyle();
    QApplication app(argc, argv);
    fontConfig.Wait();
    drill::SetProgramIdentity();
    drill::PrepareApplication();

    drill::Form1 window(drill::ExecutableFolder());
    const drill::FirstFrameWatch icon(window, drill::UseWindowIcon);
    window.show();
    return QApplication::exec();
}
