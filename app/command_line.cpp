/*
 * Compares each whole argument with the two option texts, in order, and writes the answer at the
 * first match; later arguments are then never looked at.
 */
#include "app/command_line.h"

#include <string_view>

#include "app/command_line_texts.h"
#include "engine/install_layout.h"

namespace drill {

namespace {

// Writes by length, since a string_view need not end in a null character.
void Print(std::string_view text, std::FILE* out) { std::fwrite(text.data(), 1, text.size(), out); }

}  // namespace

std::optional<int> AnswerInfoOption(int argc, const char* const argv[], std::FILE* out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == cli::kHelpOption) {
            Print(cli::kUsage, out);
            Print(install::kProgramName, out);
            Print(cli::kHelpText, out);
            return 0;
        }
        if (arg == cli::kVersionOption) {
            std::fprintf(out, "%s %s\n", install::kProgramName, install::kVersion);
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace drill
