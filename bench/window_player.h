// The benchmarks' player of the real window: clicks a control as the mouse
// would, and answers a question rightly.
#pragma once

#include "engine/controls.h"
#include "window/form1.h"

namespace drill::bench {

// A left click in the middle of the control. A click on the start button
// runs the whole game before it returns.
void ClickControl(Form1& form, ControlId id);

// Clicks the answer button showing the bigger number.
void ClickTheBiggerNumber(Form1& form);

}  // namespace drill::bench
