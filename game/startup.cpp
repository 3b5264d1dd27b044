#include "game/startup.h"

#include <cstddef>

#include "engine/clock.h"
#include "engine/controls.h"
#include "engine/game_constants.h"
#include "engine/record_constants.h"
#include "engine/window_widths.h"
#include "engine/texts.h"
#include "records/best_record.h"

namespace drill {

void StartUp(DrillState& s, Services& io) {
    io.SetWindowCaption(texts::kWindowCaption);
    io.SeedRandom();
    io.SetWindowWidthTwips(kNarrowWidthTwips);  // the record panel starts hidden
    LoadBestRecord(s, io);
    // Today's five live only in memory: every start shows five times 3:00.
    for (std::size_t i = 0; i < s.todaySeconds.size(); ++i) {
        s.todaySeconds[i] = kTodayStartSeconds;
        SplitSeconds(s, s.todaySeconds[i]);
        io.SetCaption(TodayTime(static_cast<int>(i)), TimeText(s));
    }
    // Only the cross is hidden; the circle stays until the first question.
    for (const ControlId stroke : kWrongMark) io.SetVisible(stroke, false);
    io.SetCaption(kResultLine, texts::kStartPrompt);
    s.questionCount = kQuestionCount;
    s.answerLimit = kAnswerLimitSeconds;
}

}  // namespace drill
