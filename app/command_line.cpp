#include "app/command_line.h"

#include <string_view>

#include "app/command_line_texts.h"
#include "engine/install_layout.h"

namespace drill {

std::optional<int> AnswerInfoOption(int argc, const char* const argv[], std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == cli::kHelpOption) {
            out << cli::kUsage << install::kProgramName << cli::kHelpText;
            return 0;
        }
        if (arg == cli::kVersionOption) {
            out << install::kProgramName << ' ' << install::kVersion << '\n';
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace drill
