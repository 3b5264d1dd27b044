/*
 * Picks the handler for a clicked control by its name alone and hands the index on where several
 * controls share that handler; the timer events go straight to theirs.
 */
#include "game/event_wiring.h"

#include "engine/clock.h"
#include "game/game_controller.h"
#include "records/best_record.h"
#include "records/record_writes.h"
#include "game/side_commands.h"

namespace drill {

void OnClick(DrillState& s, Services& io, ControlId control) {
    switch (control.name) {
        case Name::Command1: RunGame(s, io); break;
        // Arrives while RunGame is still inside its own Command1 click: WaitForAnswer sees the
        // answer once its ProcessPendingEvents call returns.
        case Name::Command3: AnswerClick(s, static_cast<std::int16_t>(control.index)); break;
        case Name::Command2: EraseCommand(s, io); break;
        case Name::Option1: SampleDisplay(io, control.index); break;
        case Name::Command6: HintToggle(io); break;
        case Name::Check1: RecordPanelSwitch(io); break;
        case Name::Command5: Quit(s, io); break;
        default: break;  // Command4, labels, frames, lines, the shape: no handler
    }
}

void OnTimer(DrillState& s, Services& io) { Timer1Tick(s, io); }

void OnRecordRetry(DrillState& s, Services& io) { RetryPendingWrite(s, io); }

}  // namespace drill
