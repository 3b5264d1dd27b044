// Colours of the game, as red, green, blue from 0 to 255.
#pragma once

#include <array>
#include <cstdint>

namespace drill {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The standard 16-colour palette, index 0 (black) to 15 (bright white).
constexpr std::array<Rgb, 16> kPalette{{
    {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
    {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
    {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
}};

constexpr Rgb PaletteColor(int index) { return kPalette.at(static_cast<std::size_t>(index)); }

// Highlight colours.
constexpr Rgb ColorRight = PaletteColor(11);  // light cyan: a right answer
constexpr Rgb ColorWrong = PaletteColor(13);  // light magenta: a wrong click
constexpr Rgb ColorReady = PaletteColor(14);  // yellow: a question waits; a new record
constexpr Rgb ColorPlain = PaletteColor(15);  // bright white: a time label at rest

}  // namespace drill
