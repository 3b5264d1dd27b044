// Which handler a click on a control runs. The real window and the test
// double both dispatch through here, so the wiring is written once.
#pragma once

#include "engine/controls.h"
#include "engine/drill_state.h"
#include "engine/services.h"

namespace drill {

// The platform has already selected a clicked option button and toggled a
// clicked check box. Controls without a handler do nothing.
void OnClick(DrillState& s, Services& io, ControlId control);

// The tick of Timer1.
void OnTimer(DrillState& s, Services& io);

// The record write's retry timer (Services::ArmRecordRetry).
void OnRecordRetry(DrillState& s, Services& io);

}  // namespace drill
