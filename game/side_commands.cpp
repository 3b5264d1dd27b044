#include "game/side_commands.h"

#include <array>
#include <string_view>

#include "engine/colors.h"
#include "engine/window_widths.h"
#include "engine/layout_table.h"
#include "records/record_writes.h"

namespace drill {

namespace {

struct SamplePair {
    std::u16string_view left;
    std::u16string_view right;
};

// One pair per range, indexed as the option buttons.
constexpr std::array kSamples{
    SamplePair{u"１２", u"　９"},
    SamplePair{u"７２", u"５６"},
    SamplePair{u"２３５", u"２１８"},
    SamplePair{u"７５０５", u"７６９５"},
    SamplePair{u"２", u"５"},
    SamplePair{u"３", u"９"},
};
static_assert(kSamples.size() == kRangeCount, "one sample pair per range");

struct Place {
    int left, top;
};

// The left answer button's two places: where the design puts it, and
// stacked over the right one.
Place DesignPlace() {
    const layout::Box& left = layout::SpecOf(kLeftAnswer).box;
    return {left.left, left.top};
}
Place StackedPlace() {
    const layout::Box& left = layout::SpecOf(kLeftAnswer).box;
    const layout::Box& right = layout::SpecOf(kRightAnswer).box;
    return {right.left, right.top - left.height - layout::kStackGap};
}

}  // namespace

void SampleDisplay(Services& io, int range) {
    io.SetBackColor(kLeftAnswer, ColorReady);
    io.SetBackColor(kRightAnswer, ColorReady);
    const SamplePair& pair = kSamples.at(static_cast<std::size_t>(range));
    io.SetCaption(kLeftAnswer, pair.left);
    io.SetCaption(kRightAnswer, pair.right);
}

void HintToggle(Services& io) {
    const Place stacked = StackedPlace();
    const Place to = io.Left(kLeftAnswer) == stacked.left ? DesignPlace() : stacked;
    io.SetLeft(kLeftAnswer, to.left);
    io.SetTop(kLeftAnswer, to.top);
}

void RecordPanelSwitch(Services& io) {
    io.SetWindowWidthTwips(io.IsSelected(kRecordPanelSwitch) ? kWideWidthTwips : kNarrowWidthTwips);
}

void Quit(DrillState& s, Services& io) {
    io.StopSound();
    io.HideWindow();
    // A best time on the screen is a best time kept: what still waits for
    // the file gets its last chance here.
    FinishWritesBeforeExit(s, io);
    io.BestRecordFile().Close();
    io.End();
}

}  // namespace drill
