/*
 * Plays the game by polling what the window shows from a timer. Each look either records the
 * verdict being waited for or picks up a new question, not both. Entries are stored before the
 * callbacks run, so a callback can already read its own through Questions() or Verdicts().
 */
#include "tests/window/gui_child.h"

#include "tests/window/gui_harness.h"

namespace drill::gui {

namespace {
constexpr int kLookIntervalMs = 50;
}

ScriptedChild::ScriptedChild(Form1& form) : form_(form) {
    // The label text already there counts as seen and is not taken for a question.
    lastQuestionText_ = Caption(form_, Of(Name::Label12));
    timer_.setInterval(kLookIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start();
}

void ScriptedChild::Look() {
    const bool circle = Shown(form_, Of(Name::Shape1));
    const bool cross = Shown(form_, Of(Name::Line5)) && Shown(form_, Of(Name::Line6));
    if (awaitingVerdict_ && (circle || cross)) {
        awaitingVerdict_ = false;
        const Verdict v{{BackColor(form_, Command3(0)), BackColor(form_, Command3(1))}, circle, cross};
        verdicts_.push_back(v);
        if (onVerdict) onVerdict(static_cast<int>(verdicts_.size()) - 1, v);
        return;
    }

    // A question shows its number in Label12, both buttons yellow, no mark.
    const QString text = Caption(form_, Of(Name::Label12));
    // While a mark shows, lastQuestionText_ stays as it was, so a later look can still pick up the
    // new label.
    if (text == lastQuestionText_ || circle || cross) return;
    if (BackColor(form_, Command3(0)) != ColorReady || BackColor(form_, Command3(1)) != ColorReady) return;
    lastQuestionText_ = text;
    const Question q{text, NumberOn(Caption(form_, Command3(0))), NumberOn(Caption(form_, Command3(1)))};
    questions_.push_back(q);
    const int index = static_cast<int>(questions_.size()) - 1;
    awaitingVerdict_ = true;
    if (onQuestion) onQuestion(index);

    switch (answerFor(index)) {
        case Answer::Bigger: Click(form_, Command3(q.Bigger())); break;
        // With 12 on the left and 9 on the right, Bigger() is 0 and this clicks button 1.
        case Answer::Smaller: Click(form_, Command3(1 - q.Bigger())); break;
        case Answer::None: break;
    }
}

}  // namespace drill::gui
