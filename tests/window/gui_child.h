// A scripted child who plays a game in the real window: a timer looks at the
// window every 50 ms from inside the game's event passes; when a new
// question shows it reads the two numbers and clicks an answer button at its
// place in the window, and when the answer's mark shows it notes the verdict.
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <vector>

#include "engine/colors.h"
#include "window/form1.h"

namespace drill::gui {

enum class Answer { Bigger, Smaller, None };

struct Question {
    QString label;            // Label12
    int left = 0, right = 0;  // the numbers shown when the question appeared
    int Bigger() const { return left > right ? 0 : 1; }
};

// What the window shows once an answer has been judged.
struct Verdict {
    std::array<Rgb, 2> faces{};
    bool circle = false;
    bool cross = false;
};

class ScriptedChild : public QObject {
public:
    explicit ScriptedChild(Form1& form);

    // The answer to question i (from 0); the bigger number by default.
    std::function<Answer(int)> answerFor = [](int) { return Answer::Bigger; };
    // Runs when question i shows, before it is answered.
    std::function<void(int)> onQuestion;
    // Runs when the verdict of question i shows.
    std::function<void(int, const Verdict&)> onVerdict;

    const std::vector<Question>& Questions() const { return questions_; }
    const std::vector<Verdict>& Verdicts() const { return verdicts_; }

private:
    void Look();

    Form1& form_;
    QTimer timer_;
    QString lastQuestionText_;
    bool awaitingVerdict_ = false;
    std::vector<Question> questions_;
    std::vector<Verdict> verdicts_;
};

}  // namespace drill::gui
