// The two Japanese faces of the window and the Debian faces that stand in
// for them.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include "engine/layout_table.h"

namespace drill {

// The font of a control, its size in pixels of character height.
QFont DesignFont(const layout::FontSpec& spec);

// The text as the widget can show it. Where the widget's face lacks one of
// its characters (a date read from the record file may hold any byte), the
// widget's font may take that character from another installed face; a
// replacement character that no installed face holds shows as '?'.
QString ShowableText(QWidget& widget, const QString& text);

}  // namespace drill
