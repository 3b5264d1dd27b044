// The two options the program answers itself, before any window system is
// touched: --help and --version print and end the program.
#pragma once

#include <cstdio>
#include <optional>

namespace drill {

// The exit code when argv holds --help or --version (the first of them
// wins), after printing the answer to out; nothing otherwise, and every
// argument then goes on to Qt. C stdio rather than iostreams: the program
// has no other use for them, and their set-up (the standard streams and
// their locales) would run at every start.
std::optional<int> AnswerInfoOption(int argc, const char* const argv[], std::FILE* out);

}  // namespace drill
