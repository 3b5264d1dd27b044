// The two Japanese faces of the window and the Debian faces that stand in
// for them.
#pragma once

#include <QFont>
#include <QString>

#include "engine/layout_table.h"

namespace drill {

// The font of a control, its size in pixels of character height.
QFont DesignFont(const layout::FontSpec& spec);

}  // namespace drill
