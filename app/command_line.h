// The two options the program answers itself, before any window system is
// touched: --help and --version print and end the program.
#pragma once

#include <optional>
#include <ostream>

namespace drill {

// The exit code when argv holds --help or --version (the first of them
// wins), after printing the answer to out; nothing otherwise, and every
// argument then goes on to Qt.
std::optional<int> AnswerInfoOption(int argc, const char* const argv[], std::ostream& out);

}  // namespace drill
