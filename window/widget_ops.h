// What the window does to one of its widgets: caption, colours, and the
// re-sizing of a label that fits its text. Used when the window is built and
// whenever the game changes a control.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <string_view>

#include "engine/colors.h"
#include "engine/layout_table.h"

namespace drill {

QColor ToQColor(Rgb c);

// The engine's UTF-16 text as Qt's.
QString ToQString(std::u16string_view text);

// Label, push button, option button, check box or frame caption. A label
// sized to its text is fitted again afterwards.
void SetWidgetCaption(QWidget& w, const layout::ControlSpec& spec, const QString& text);

// A push button's face; the background of anything else.
void SetWidgetBackColor(QWidget& w, Rgb color);

// The caption colour; a disabled control keeps the style's greyed text.
void SetWidgetTextColor(QWidget& w, Rgb color);

// One line of text, no margins; a right-aligned label keeps its right edge.
void FitLabelToText(QWidget& w, layout::Align align);

}  // namespace drill
