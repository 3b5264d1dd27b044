// Prints where a click at a control aims, "x,y" in the window's pixels, from
// the design table: the scripts and benchmarks that click or probe the
// window take their points from here, so that a control moved in the table
// moves every click and probe with it.
// Usage: design_point NAME        e.g. Command1, Command3(0), Check1
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/controls.h"
#include "engine/layout_table.h"

namespace {

std::optional<drill::ControlId> Parse(std::string_view text) {
    int index = 0;
    if (const auto open = text.find('('); open != std::string_view::npos) {
        if (text.back() != ')') return std::nullopt;
        try {
            index = std::stoi(std::string(text.substr(open + 1, text.size() - open - 2)));
        } catch (const std::exception&) {
            return std::nullopt;
        }
        text = text.substr(0, open);
    }
    for (std::size_t i = 0; i < drill::kNameTexts.size(); ++i) {
        if (drill::kNameTexts[i] == text) return drill::ControlId{static_cast<drill::Name>(i), index};
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: design_point NAME   (Command1, Command3(0), Check1, ...)\n", stderr);
        return 2;
    }
    const std::optional<drill::ControlId> id = Parse(argv[1]);
    if (!id) {
        std::fprintf(stderr, "design_point: no control named %s\n", argv[1]);
        return 2;
    }
    try {
        const drill::layout::Point p = drill::layout::AimPointOf(*id);
        std::printf("%d,%d\n", p.x, p.y);
    } catch (const std::out_of_range&) {
        std::fprintf(stderr, "design_point: no control named %s in the design table\n", argv[1]);
        return 2;
    }
    return 0;
}
