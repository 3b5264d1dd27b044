// The design of the window: every control with its kind, caption, box, font,
// colours, alignment and sizing, in pixels at 96 dpi. The window is built
// from this table and nothing else holds these numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/colors.h"
#include "engine/controls.h"

namespace drill::layout {

enum class Kind : std::uint8_t { Label, PushButton, OptionButton, CheckBox, Frame, Line, Circle };

enum class FontFace : std::uint8_t { Proportional, Fixed };

struct FontSpec {
    FontFace face = FontFace::Proportional;
    int pixelSize = 0;  // character height in pixels
    bool bold = false;
};

enum class Align : std::uint8_t { Left, Center, Right };

// A label sized to its text fits its caption on one line after every change:
// a right-aligned one keeps its right edge where it is, the others their left edge.
enum class Sizing : std::uint8_t { Fixed, ToText };

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    constexpr int Right() const { return left + width; }
};

struct Point {
    int x = 0, y = 0;
};

struct ControlSpec {
    ControlId id{};
    Kind kind = Kind::Label;
    std::u16string_view caption{};
    Box box{};                        // counted from the container's corner
    Point from{}, to{};               // a line's end points
    std::optional<Name> container{};  // the frame that holds it, if any
    FontSpec font{};
    Rgb text{};                       // caption colour, or a line's / circle's colour
    Rgb back{};                       // background, or a push button's face
    Align align = Align::Left;
    Sizing sizing = Sizing::Fixed;
    int penWidth = 0;                 // lines and the circle
};

// Named design colours (the highlight colours live in engine/colors.h).
inline constexpr Rgb kBlack = PaletteColor(0);
inline constexpr Rgb kGreen = PaletteColor(2);
inline constexpr Rgb kBlue = PaletteColor(9);
inline constexpr Rgb kCyan = PaletteColor(11);
inline constexpr Rgb kRed = PaletteColor(12);
inline constexpr Rgb kYellow = PaletteColor(14);
inline constexpr Rgb kWhite = PaletteColor(15);
inline constexpr Rgb kLightOrange{255, 192, 128};
inline constexpr Rgb kPink{255, 192, 192};
inline constexpr Rgb kPaleCyan{192, 255, 255};
inline constexpr Rgb kLightGreen{128, 255, 128};
inline constexpr Rgb kLightYellow{255, 255, 128};

// The form itself.
inline constexpr Rgb kFormBack = kGreen;
inline constexpr FontSpec kWindowFont{FontFace::Proportional, 18, false};
inline constexpr int kDesignClientWidth = 925;
inline constexpr int kClientHeight = 568;
// The outer width in twips includes a frame of this many twips at each side.
inline constexpr int kFrameTwips = 120;

// Every control of the window, in z-order (later rows lie on top).
std::span<const ControlSpec> Controls();
// The row of one control.
const ControlSpec& SpecOf(ControlId id);

// Where a click at the control aims, in the window's own pixels at design:
// the middle of a push button or label; on an option button or check box,
// its mark (which, with its text, alone takes clicks). Tools and scripts
// that click or probe the window take their points from here.
Point AimPointOf(ControlId id);

// The hint stacks the left answer button over the right one, at the right
// button's left edge and this many pixels above its top edge.
inline constexpr int kStackGap = 11;

// The keyboard focus once a key has been pressed: a frame this thick, in
// black, which stands out at least 4:1 against every face and background
// it can lie on (the yellow answers 19.6:1, the green window 4.1:1, the
// light faces and the question box's grey more than 12:1).
inline constexpr Rgb kFocusFrameColor = kBlack;
inline constexpr int kFocusFrameWidth = 3;

// The client width for an outer width in twips: 10315 -> 671, 14115 -> 925.
constexpr int ClientWidthForTwips(int outerTwips, int twipsPerPixel) {
    return (outerTwips - 2 * kFrameTwips) / twipsPerPixel;
}

}  // namespace drill::layout
