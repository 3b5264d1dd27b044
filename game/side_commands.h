// The commands outside a game: sample display, hint, record panel, quit.
// Written against the services, so the test double runs them as well.
#pragma once

#include "engine/drill_state.h"
#include "engine/services.h"

namespace drill {

// The click of Option1(range): the sample pair of that range on yellow.
void SampleDisplay(Services& io, int range);
// The click of Command6: stacks the left answer button over the right one, or puts it back.
void HintToggle(Services& io);
// The click of Check1: the wide window when ticked, the narrow one otherwise.
void RecordPanelSwitch(Services& io);
// The click of Command5: stops sound, takes the window off the screen,
// gives a write that waits for the record file up to a second, closes the
// file and ends. Every other way out of the program comes here too.
void Quit(DrillState& s, Services& io);

}  // namespace drill
