// The game's program: one window and no configuration; --help and --version
// are answered before Qt starts, every other argument goes to Qt.
#include <QApplication>
#include <cstdio>

#include "app/command_line.h"
#include "engine/runtime.h"
#include "window/app_setup.h"
#include "window/first_frame.h"
#include "window/font_config_preload.h"
#include "window/form1.h"

int main(int argc, char* argv[]) {
    if (const auto code = drill::AnswerInfoOption(argc, argv, stdout)) return *code;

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
