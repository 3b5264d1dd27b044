// What --help and --version print.
#pragma once

#include <string_view>

namespace drill::cli {

inline constexpr std::string_view kHelpOption = "--help";
inline constexpr std::string_view kVersionOption = "--version";

// Printed after "つかいかた: <program name>".
inline constexpr std::string_view kHelpText =
    " [--help | --version | Qt の オプション]\n"
    "ふたつの かずの うち、おおきい ほうを えらぶ ゲームです。\n"
    "\n"
    "  --help     この せつめいを だして おわります\n"
    "  --version  バージョンを だして おわります\n"
    "\n"
    "ほかの オプションは Qt に わたします（たとえば -platform offscreen）。\n";
inline constexpr std::string_view kUsage = "つかいかた: ";

}  // namespace drill::cli
