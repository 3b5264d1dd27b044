#include "game/game_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/clock.h"
#include "engine/colors.h"
#include "engine/controls.h"
#include "engine/game_constants.h"
#include "engine/question_generator.h"
#include "engine/texts.h"
#include "game/spoken_texts.h"
#include "records/record_update.h"
#include "records/record_writes.h"

namespace drill {

namespace {

constexpr std::int16_t kNoButton = -1;
constexpr int kFullScore = 100;
constexpr double kMsPerSecond = 1000.0;

// How long a pass may block: until just past the wait's deadline, counted
// from the last clock reading, so that an idle wait takes a single pass and
// the reading after it already lies beyond the limit.
int PassWaitMs(float elapsed, std::int16_t limit) {
    const double left = (static_cast<double>(limit) - static_cast<double>(elapsed)) * kMsPerSecond;
    return std::max(1, static_cast<int>(std::floor(left)) + 1);
}

// Events first, then the clock, then the test: a click handled in the pass
// in which the time runs out still counts.
void WaitForAnswer(DrillState& s, Services& io, float start) {
    float elapsed = 0.0F;
    do {
        io.ProcessPendingEvents(PassWaitMs(elapsed, s.answerLimit));
        elapsed = ElapsedSeconds(start, io.ClockSeconds());
    } while (s.answered != 1 && !(elapsed > static_cast<float>(s.answerLimit)));
}

void Judge(DrillState& s, Services& io) {
    if (s.pickedButton == s.correctButton) {
        io.SetVisible(kRightMark, true);
        ++s.correctCount;
        io.SetBackColor(AnswerButton(s.correctButton), ColorRight);
        io.PlayCue(CueRight);
        // Urgent, so that an answer given while the question is still
        // being read is heard at once.
        io.Announce(texts::kSaidRight, Urgency::Urgent);
    } else {
        // The bigger number is not revealed, and a timeout colours nothing.
        for (const ControlId stroke : kWrongMark) io.SetVisible(stroke, true);
        if (s.pickedButton != kNoButton) io.SetBackColor(AnswerButton(s.pickedButton), ColorWrong);
        io.PlayCue(CueWrong);
        io.Announce(s.pickedButton == kNoButton ? texts::kSaidTimeOut : texts::kSaidWrong, Urgency::Urgent);
    }
}

void FinishGame(DrillState& s, Services& io, int questionCount) {
    io.SetTimerInterval(0);  // Command4 keeps the last time it showed
    io.SetEnabled(kStartButton, true);
    if (s.correctCount == questionCount) {
        io.SetCaption(kResultLine, texts::kPerfect);
        // Includes the pause after the last answer.
        s.gameSeconds = ElapsedSeconds(s.gameStart, io.ClockSeconds());
        const bool newBest = UpdateRecords(s, io);
        ResumeRecordWrites(s, io);
        io.Announce(PerfectSaid(texts::kPerfect, RoundSeconds(s.gameSeconds), newBest), Urgency::Polite);
        io.PlayCue(CuePerfect);
        return;
    }
    const auto points = static_cast<std::int16_t>(s.correctCount * kFullScore);
    // With ten questions the quotient is a whole number: 0, 10, ... 90.
    const float score = static_cast<float>(points) / static_cast<float>(questionCount);
    std::u16string line(texts::kScorePrefix);
    line += NumberText(static_cast<int>(score));
    line += texts::kScoreSuffix;
    io.SetCaption(kResultLine, line);
    io.Announce(line, Urgency::Polite);
    // Clears the highlight that an earlier perfect game left on the records.
    io.SetBackColor(kBestTime, ColorPlain);
    for (int i = 0; i < kTodayCount; ++i) io.SetBackColor(TodayTime(i), ColorPlain);
    ResumeRecordWrites(s, io);
    io.PlayCue(CueTryAgain);
}

}  // namespace

std::u16string NumberText(int n) {
    const std::string digits = std::to_string(n);  // carries the minus sign
    std::u16string text;
    if (n >= 0) text += u' ';
    text.append(digits.begin(), digits.end());
    return text;
}

void RunGame(DrillState& s, Services& io) {
    io.SetCaption(kResultLine, u"");
    io.PlayCue(CueStart);
    s.correctCount = 0;
    io.SetEnabled(kStartButton, false);  // no game starts inside this one
    HoldRecordWrites(s);
    io.SetTimerInterval(kStopwatchMs);
    s.gameStart = io.ClockSeconds();

    const int questionCount = s.questionCount;
    for (int i = 0; i < questionCount; ++i) {
        io.SetBackColor(kLeftAnswer, ColorReady);
        io.SetBackColor(kRightAnswer, ColorReady);
        std::u16string label(texts::kQuestionOpen);
        label += NumberText(i + 1);
        label += texts::kQuestionClose;
        io.SetCaption(kQuestionNumber, label);
        const NumberPair pair = DrawQuestion(s, io);
        s.pickedButton = kNoButton;
        io.SetVisible(kRightMark, false);
        for (const ControlId stroke : kWrongMark) io.SetVisible(stroke, false);
        // The focus comes to the question once its numbers are on the
        // buttons, so that a screen reader never reads the ones before.
        io.SetFocus(kLeftAnswer);
        io.Announce(QuestionSaid(label, NumberCaption(pair.a), NumberCaption(pair.b)), Urgency::Polite);
        const float start = io.ClockSeconds();
        // Resets a click made outside the wait, so that it never counts.
        s.answered = 0;
        WaitForAnswer(s, io, start);
        Judge(s, io);
        PauseMs(io, kPauseAfterAnswerMs);
    }
    FinishGame(s, io, questionCount);
}

void AnswerClick(DrillState& s, std::int16_t index) {
    s.answered = 1;
    s.pickedButton = index;
}

}  // namespace drill
