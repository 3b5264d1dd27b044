// Builds one control of the window from its row of the design table.
#pragma once

#include <QWidget>

#include "engine/layout_table.h"

namespace drill {

// The widget in its design state, a child of parent (the form or its frame).
QWidget* CreateControl(const layout::ControlSpec& spec, QWidget* parent);

}  // namespace drill
