// The game's program: one window and no configuration; --help and --version
// are answered before Qt starts, every other argument goes to Qt.
#include <cstdio>

#include "app/command_line.h"
#include "engine/runtime.h"
#include "window/form1.h"
#include "window/window_program.h"

int main(int argc, char* argv[]) {
    if (const auto code = drill::AnswerInfoOption(argc, argv, stdout)) return *code;
    drill::WindowProgram program(argc, argv);
    drill::Form1 window(drill::ExecutableFolder());
    drill::ShowWindow(window);
    return QApplication::exec();
}
