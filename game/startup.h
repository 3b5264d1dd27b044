// The start-up step, run once at the load of the window before it shows.
#pragma once

#include "engine/drill_state.h"
#include "engine/services.h"

namespace drill {

void StartUp(DrillState& s, Services& io);

}  // namespace drill
