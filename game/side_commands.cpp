#include "game/side_commands.h"

#include <array>
#include <string_view>

#include "engine/colors.h"
#include "engine/game_constants.h"

namespace drill {

namespace {

struct SamplePair {
    std::u16string_view left;
    std::u16string_view right;
};

// One pair per range, indexed as the option buttons.
constexpr std::array<SamplePair, 6> kSamples{{
    {u"１２", u"　９"},
    {u"７２", u"５６"},
    {u"２３５", u"２１８"},
    {u"７５０５", u"７６９５"},
    {u"２", u"５"},
    {u"３", u"９"},
}};

// The left answer button's two places, in pixels.
constexpr int kDesignLeft = 88;
constexpr int kDesignTop = 328;
constexpr int kStackedLeft = 432;  // the right button's left edge
constexpr int kStackedTop = 220;   // 11 px above the right button

}  // namespace

void SampleDisplay(Services& io, int range) {
    io.SetBackColor(Command3(0), ColorReady);
    io.SetBackColor(Command3(1), ColorReady);
    const SamplePair& pair = kSamples.at(static_cast<std::size_t>(range));
    io.SetCaption(Command3(0), pair.left);
    io.SetCaption(Command3(1), pair.right);
}

void HintToggle(Services& io) {
    if (io.Left(Command3(0)) == kStackedLeft) {
        io.SetLeft(Command3(0), kDesignLeft);
        io.SetTop(Command3(0), kDesignTop);
    } else {
        io.SetLeft(Command3(0), kStackedLeft);
        io.SetTop(Command3(0), kStackedTop);
    }
}

void RecordPanelSwitch(Services& io) {
    io.SetWindowWidthTwips(io.IsSelected(Of(Name::Check1)) ? kWideWidthTwips : kNarrowWidthTwips);
}

void Quit(Services& io) {
    io.BestRecordFile().Close();
    io.StopSound();
    io.End();
}

}  // namespace drill
