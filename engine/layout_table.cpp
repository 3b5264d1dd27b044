/*
 * Holds the window's design as one compile-time table and answers look-ups in it. Small builder
 * functions each fill a ControlSpec row for one kind of control, and kTable lists the rows from
 * bottom to top. A static_assert compares the option buttons with kRangeCount while compiling.
 * Controls hands out the whole table, SpecOf searches it for one id, and AimPointOf turns a row's
 * box, plus its container's, into a click point in window pixels. The table is constant, so the
 * look-ups need no set-up and no order of calls.
 */
#include "engine/layout_table.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace drill::layout {
namespace {

using enum Name;

constexpr FontSpec Font(int pixelSize, bool bold = false) {
    return {FontFace::Proportional, pixelSize, bold};
}
constexpr bool kBold = true;

// Row builders, one per kind, so each row reads like the design sheet.
constexpr ControlSpec Label(ControlId id, std::u16string_view caption, Box box, FontSpec font,
                            Rgb text, Rgb back, Sizing sizing, Align align = Align::Left,
                            std::optional<Name> container = std::nullopt) {
    // Designated initializers must follow the order in which ControlSpec declares its fields, so
    // reordering the struct breaks these builders. Fields left out, such as the line's end points,
    // take their defaults.
    return {.id = id, .kind = Kind::Label, .caption = caption, .box = box, .container = container,
            .font = font, .text = text, .back = back, .align = align, .sizing = sizing};
}

constexpr ControlSpec Button(ControlId id, std::u16string_view caption, Box box, FontSpec font,
                             Rgb face) {
    return {.id = id, .kind = Kind::PushButton, .caption = caption, .box = box, .font = font,
            .text = kBlack, .back = face, .align = Align::Center};
}

constexpr ControlSpec Captioned(Kind kind, ControlId id, std::u16string_view caption, Box box,
                                FontSpec font, Rgb text, Rgb back,
                                std::optional<Name> container = std::nullopt) {
    return {.id = id, .kind = kind, .caption = caption, .box = box, .container = container,
            .font = font, .text = text, .back = back};
}

// The box counts from the corner of Frame3, not of the window. The drill:: prefix is needed
// because using enum brings in an enumerator Option1 that hides the function of that name;
// Command3, jyun1 and jikan1 need it too.
constexpr ControlSpec Option(int index, std::u16string_view caption, Box box) {
    return Captioned(Kind::OptionButton, drill::Option1(index), caption, box, Font(24), kCyan,
                     kGreen, Frame3);
}

// The end points may come in either order, as the box is worked out from their minima and maxima:
// (424, 240) to (304, 352) gives left 304, top 240, width 120, height 112. A vertical or
// horizontal line gets a box of width or height 0.
constexpr ControlSpec Line(ControlId id, Point from, Point to, Rgb color, int width) {
    const int left = std::min(from.x, to.x);
    const int top = std::min(from.y, to.y);
    const Box box{left, top, std::max(from.x, to.x) - left, std::max(from.y, to.y) - top};
    return {.id = id, .kind = Kind::Line, .box = box, .from = from, .to = to, .text = color,
            .penWidth = width};
}

constexpr ControlSpec Circle(ControlId id, Box box, Rgb color, int width) {
    return {.id = id, .kind = Kind::Circle, .box = box, .text = color, .penWidth = width};
}

constexpr int kMarkPen = 4;
constexpr int kRulePen = 1;

// Record panel rows: rank number and time, five of each.
constexpr int kRankLeft = 728;
constexpr int kTimeLeft = 805;
constexpr std::array<int, 5> kTimeTops{320, 368, 416, 464, 512};
constexpr int kRankBelowTime = 8;  // a rank number stands 8 px lower than its time
constexpr std::array<std::u16string_view, 5> kRanks{u"１", u"２", u"３", u"４", u"５"};
constexpr std::u16string_view kTimeAtDesign = u" 0:00 ";

// Takes i from 0 to 4; a larger index in kTable would not compile, since a constant expression may
// not read past an array. The top follows the time's: i = 0 gives 320 + 8 = 328.
constexpr ControlSpec Rank(int i) {
    return Label(drill::jyun1(i), kRanks[i],
                 {kRankLeft, kTimeTops[i] + kRankBelowTime, 19, 27}, Font(27, kBold), kBlack,
                 kLightYellow, Sizing::ToText);
}
constexpr ControlSpec TodayTime(int i) {
    return Label(drill::jikan1(i), kTimeAtDesign, {kTimeLeft, kTimeTops[i], 83, 33},
                 Font(32, kBold), kBlack, ColorPlain, Sizing::Fixed, Align::Center);
}

constexpr std::array kTable{
    // Title band: the banner first, so the titles lie on top of it.
    Label(Of(Label4), u"", {8, 16, 441, 57}, kWindowFont, kBlack, kYellow, Sizing::Fixed),
    Label(Of(Label1), u"ぐんぐんのびよう！　", {16, 24, 249, 37}, Font(37, kBold), kRed, kYellow,
          Sizing::ToText),
    Label(Of(Label13), u"すうじのもり", {267, 40, 169, 25}, {FontFace::Fixed, 21, kBold}, kRed,
          kYellow, Sizing::Fixed),

    // Stopwatch and command buttons.
    Button(Of(Command6), u"ヒント", {464, 40, 57, 33}, Font(19, kBold), kPaleCyan),
    Button(Of(Command5), u"おしまい", {528, 16, 129, 57}, Font(29, kBold), kPink),
    Button(Of(Command4), u"0:00", {464, 88, 193, 57}, Font(48), kLightGreen),
    Captioned(Kind::CheckBox, Of(Check1), u"きろくの　らんを　みる", {472, 152, 193, 33},
              kWindowFont, kWhite, kGreen),

    // Range choice.
    Captioned(Kind::Frame, Of(Frame3), u"くらべるかず", {48, 80, 401, 97}, Font(24), kWhite, kGreen),
    Option(4, u"　５まで", {24, 32, 113, 20}),
    Option(5, u"１０まで", {24, 64, 105, 20}),
    Option(0, u"　２０まで", {144, 32, 121, 20}),
    Option(1, u"１００まで", {144, 64, 121, 20}),
    Option(2, u"３けた", {288, 32, 89, 20}),
    Option(3, u"４けた", {288, 64, 89, 20}),

    // Question area.
    Label(Of(Label12), u"（１）", {56, 216, 81, 48}, Font(48), kWhite, kGreen, Sizing::ToText),
    Button(drill::Command3(0), u"１２", {88, 328, 201, 97}, Font(64), ColorReady),
    Button(drill::Command3(1), u"　９", {432, 328, 201, 97}, Font(64), ColorReady),
    Circle(Of(Shape1), {304, 232, 121, 129}, kRed, kMarkPen),
    Line(Of(Line5), {304, 240}, {416, 352}, kRed, kMarkPen),
    Line(Of(Line6), {424, 240}, {304, 352}, kRed, kMarkPen),

    // Bottom row.
    Captioned(Kind::Frame, Of(Frame1), u"もんだいは", {8, 472, 129, 73}, Font(24), kWhite, kGreen),
    Label(Of(Label6), u"１０　もん", {16, 32, 95, 24}, Font(24, kBold), kWhite, kGreen,
          Sizing::ToText, Align::Left, Frame1),
    Button(Of(Command1), u"スタート", {152, 488, 129, 57}, Font(32, kBold), kLightOrange),
    Label(Of(Label7), u"１００てん　おめでとう！", {392, 512, 265, 27}, Font(27), kWhite, kGreen,
          Sizing::ToText, Align::Right),

    // Record panel.
    Line(Of(Line4), {672, 8}, {672, 552}, kWhite, kRulePen),
    Label(Of(Label2), u"さいこう　きろく", {688, 32, 206, 33}, Font(32, kBold), kRed, kLightGreen,
          Sizing::ToText),
    Label(Of(namae), u"にひち", {712, 96, 70, 24}, Font(24, kBold), kBlack, kLightYellow,
          Sizing::ToText),
    Label(Of(jikan), kTimeAtDesign, {805, 128, 83, 33}, Font(32, kBold), kBlack, ColorPlain,
          Sizing::Fixed, Align::Center),
    Button(Of(Command2), u"けす", {824, 176, 89, 33}, Font(19), kLightOrange),
    Line(Of(Line1), {688, 224}, {912, 224}, kWhite, kRulePen),
    Label(Of(Label3), u"きょうのきろく", {688, 256, 185, 33}, Font(32, kBold), kBlue, kLightGreen,
          Sizing::ToText),
    Rank(0), Rank(1), Rank(2), Rank(3), Rank(4),
    TodayTime(0), TodayTime(1), TodayTime(2), TodayTime(3), TodayTime(4),
};

// One option button for each range, indexed 0 to kRangeCount - 1.
constexpr bool EveryRangeHasItsOption() {
    for (int range = 0; range < kRangeCount; ++range) {
        if (std::count_if(kTable.begin(), kTable.end(),
                          [range](const ControlSpec& c) { return c.id == drill::Option1(range); }) != 1) {
            return false;
        }
    }
    // The loop proves that each index from 0 to kRangeCount - 1 occurs once; this total also rules
    // out an extra button with an index outside that range, such as 6.
    return std::count_if(kTable.begin(), kTable.end(),
                         [](const ControlSpec& c) { return c.id.name == Name::Option1; }) == kRangeCount;
}
static_assert(EveryRangeHasItsOption(), "the design table needs one option button per range");

// The mark of an option button or check box, from its left edge: where a
// click aims.
constexpr int kMarkAimX = 6;

}  // namespace

// The span points into static storage, so it stays valid for the whole run.
std::span<const ControlSpec> Controls() { return kTable; }

// For example, Command3(0) with box {88, 328, 201, 97} gives (88 + 100, 328 + 48) = (188, 376). An
// id without a row makes SpecOf throw, and the exception passes through to the caller.
Point AimPointOf(ControlId id) {
    const ControlSpec& spec = SpecOf(id);
    // Qt's middle of a w-pixel span: (w - 1) / 2 from its first pixel.
    Point p{spec.box.left + (spec.box.width - 1) / 2, spec.box.top + (spec.box.height - 1) / 2};
    // Only x moves to the mark; y stays at the middle of the box.
    if (spec.kind == Kind::OptionButton || spec.kind == Kind::CheckBox) p.x = spec.box.left + kMarkAimX;
    // One step is enough because neither frame in the table has a container itself. Option1(0)
    // starts at (150, 41) inside Frame3, whose corner is (48, 80), and ends at (198, 121).
    if (spec.container) {
        const Box& frame = SpecOf(Of(*spec.container)).box;
        p.x += frame.left;
        p.y += frame.top;
    }
    return p;
}

// Compares name and index together, so one member of a control array is found, not the first of
// its name. The reference is to the row in the table itself, because a throw in the other branch
// leaves the conditional an lvalue and no copy is made.
const ControlSpec& SpecOf(ControlId id) {
    const auto* spec = std::find_if(kTable.begin(), kTable.end(), [id](const ControlSpec& c) { return c.id == id; });
    return spec != kTable.end() ? *spec : throw std::out_of_range("no such control in the design table");
}

}  // namespace drill::layout
