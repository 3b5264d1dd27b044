// The test double with a child at the answer buttons: it follows each
// question as the game shows it and answers by a plan, right, wrong or not
// at all, a set time after the question's wait began. It also notes when
// each question began and when its circle or cross showed.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controls.h"
#include "engine/drill_state.h"
#include "tests/support/fake_services.h"

namespace drill::testing {

enum class Reply : std::uint8_t { Right, Wrong, None };

struct Move {
    Reply reply = Reply::Right;
    double afterMs = 2000.0;  // from the start of the question's wait
};

struct QuestionTrace {
    std::u16string label;   // Label12 while the question ran
    double startMs = 0.0;   // virtual time at which the wait began
    double verdictMs = -1;  // when the circle or the cross showed; -1 before
    bool right = false;     // the circle showed
    float startClock = 0;   // clock readings at those two instants
    float verdictClock = 0;
    int correctButton = 0;  // correctButton and pickedButton at the verdict
    int pickedButton = 0;
};

class ScriptedPlayer : public FakeServices {
public:
    explicit ScriptedPlayer(DrillState& state) : FakeServices(state), state_(state) {}

    // One move per question, counted over every game the fake plays;
    // questions past the end of the plan get no answer.
    std::vector<Move> moves;
    // Runs at the start of every question with its index since the fake
    // was made (0 for the first question of the first game).
    std::function<void(int)> onQuestion;
    std::vector<QuestionTrace> questions;

    // The button a reply clicks for the question now on the buttons.
    int ButtonFor(Reply reply) const {
        return reply == Reply::Right ? state_.correctButton : 1 - state_.correctButton;
    }

    void SetCaption(ControlId c, std::u16string_view text) override {
        FakeServices::SetCaption(c, text);
        // The question label is set just before the question is drawn, and
        // the wait begins in the same instant: no events run in between.
        if (c == Of(Name::Label12)) BeginQuestion(text);
    }

    void SetVisible(ControlId c, bool visible) override {
        FakeServices::SetVisible(c, visible);
        if (!visible || questions.empty() || questions.back().verdictMs >= 0) return;
        if (c == Of(Name::Shape1) || c == Of(Name::Line5)) {
            questions.back().verdictMs = NowMs();
            questions.back().right = (c == Of(Name::Shape1));
            questions.back().verdictClock = ClockSeconds();
            questions.back().correctButton = state_.correctButton;
            questions.back().pickedButton = state_.pickedButton;
        }
    }

    // Cues join the control log, so that their place among the steps shows.
    void PlayCue(Cue cue) override {
        FakeServices::PlayCue(cue);
        static constexpr std::array<const char*, 5> kCueNames = {"CueStart", "CueRight", "CueWrong",
                                                                 "CuePerfect", "CueTryAgain"};
        log.push_back(std::string("cue ") + kCueNames.at(static_cast<std::size_t>(cue)));
    }

private:
    void BeginQuestion(std::u16string_view label) {
        const int index = static_cast<int>(questions.size());
        questions.push_back({std::u16string(label), NowMs()});
        questions.back().startClock = ClockSeconds();
        if (static_cast<std::size_t>(index) < moves.size()) {
            const Move m = moves[static_cast<std::size_t>(index)];
            if (m.reply != Reply::None) {
                // The drawn question is on the buttons by the time the click
                // runs, so correctButton is read then.
                At(NowMs() + m.afterMs, [this, m] { Click(Command3(ButtonFor(m.reply))); });
            }
        }
        if (onQuestion) onQuestion(index);
    }

    DrillState& state_;
};

}  // namespace drill::testing
