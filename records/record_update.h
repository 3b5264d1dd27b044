// The update of the best time and of today's five after a perfect game.
#pragma once

#include "engine/drill_state.h"
#include "engine/services.h"

namespace drill {

// True when the game's time became the new best time.
bool UpdateRecords(DrillState& s, Services& io);

}  // namespace drill
