// The one window of the game: builds every control from the design table,
// owns the drill state and the services, and hands each click and timer
// tick to the engine.
#pragma once

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "engine/controls.h"
#include "engine/drill_state.h"
#include "window/control_set.h"

namespace drill {

class AnswerKeys;
class QtServices;


class Form1 : public QWidget {
public:
    // Builds all controls in their design state and runs the start-up step
    // before the window is shown. programFolder holds the record file.
    explicit Form1(std::filesystem::path programFolder, QWidget* parent = nullptr);
    ~Form1() override;

    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // The widget of a named control; nullptr for a name the window lacks.
    QWidget* Control(ControlId id) const;
    const DrillState& State() const;
    QTimer* Timer1() const;
    // Loads the sound output now (see ShowWindow); a cue asked for before
    // loads it itself.
    void LoadSoundOutput();

protected:
    // 1 and 2 answer, whichever control has the focus.
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Closing during a game ends the program as the quit button does;
    // otherwise the window closes normally.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void SetFocusOrder();
    void WireEvents();
    void WireOption(QAbstractButton& option, ControlId id);
    bool GameRunning() const;

    DrillState state_{};
    ControlSet controls_;
    QTimer* timer1_;
    QTimer* recordRetry_;
    // The option whose selection has just shown its sample.
    QAbstractButton* sampleShownFor_ = nullptr;
    AnswerKeys* answerKeys_ = nullptr;  // a child of the window
    std::unique_ptr<QtServices> services_;
};

}  // namespace drill
