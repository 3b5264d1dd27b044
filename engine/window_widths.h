// The window's two outer widths, in twips as the design stores them, and
// the twips of a pixel at 96 dots per inch.
#pragma once

namespace drill {

inline constexpr int kNarrowWidthTwips = 10315;  // record panel hidden
inline constexpr int kWideWidthTwips = 14115;    // record panel shown
inline constexpr int kTwipsPerPixel = 15;

}  // namespace drill
