// The two Japanese faces of the window and the Debian faces that stand in
// for them.
#pragma once

#include <QFont>
#include <QString>

#include "engine/layout_table.h"

namespace drill {

// The family names the controls ask for.
QString FamilyOf(layout::FontFace face);

// Maps the two family names to installed Japanese Gothic faces. Safe to call
// more than once.
void InstallFontSubstitutions();

// The font of a control, its size in pixels of character height.
QFont DesignFont(const layout::FontSpec& spec);

}  // namespace drill
