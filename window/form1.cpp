#include "window/form1.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>
#include <array>
#include <utility>

#include "engine/question_generator.h"
#include "game/startup.h"
#include "window/answer_keys.h"
#include "window/control_factory.h"
#include "window/exit_paths.h"
#include "records/record_writes.h"
#include "game/event_wiring.h"
#include "window/fonts.h"
#include "window/qt_services.h"
#include "game/side_commands.h"
#include "window/widget_ops.h"

namespace drill {
namespace {

// The order of the Tab key: from the start button straight to the two
// answers, the quit button last, so that a child who plays by keyboard
// never ends the program on the way to an answer. Of the option buttons
// only the selected one takes the focus from Tab; the arrow keys move
// inside the group. The stopwatch takes no focus: it is a display.
constexpr std::array kFocusOrder{
    Of(Name::Command1), Command3(0), Command3(1), Of(Name::Check1),   Option1(2),
    Option1(1),         Option1(0),  Option1(3),  Of(Name::Command6), Option1(4),
    Option1(5),         Of(Name::Command2),       Of(Name::Command5),
};
static_assert(std::count_if(kFocusOrder.begin(), kFocusOrder.end(),
                            [](ControlId c) { return c.name == Name::Option1; }) == kRangeCount,
              "every range's option button in the Tab order");

QAbstractButton& Button(const ControlSet& controls, ControlId id) {
    return *qobject_cast<QAbstractButton*>(controls.Widget(id));
}

// Tab enters the group of option buttons at the selected one: only it keeps
// the Tab bit of its focus policy; a click or an arrow key still focuses the
// others.
void KeepTabStopOnSelected(const ControlSet& controls) {
    for (int i = 0; i < kRangeCount; ++i) {
        auto* option = qobject_cast<QAbstractButton*>(controls.Widget(RangeOption(i)));
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

}  // namespace

Form1::Form1(std::filesystem::path programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      timer1_(new QTimer(this)),
      recordRetry_(new QTimer(this)) {
    setFont(DesignFont(layout::kWindowFont));
    SetWidgetBackColor(*this, layout::kFormBack);
    setFixedSize(layout::kDesignClientWidth, layout::kClientHeight);

    BuildControls();
    SetFocusOrder();

    answerKeys_ = new AnswerKeys(Button(controls_, kLeftAnswer), Button(controls_, kRightAnswer), this);

    services_ = std::make_unique<QtServices>(*this, controls_, *timer1_, *recordRetry_,
                                             std::move(programFolder));
    WireEvents();
    new ExitPaths([this] { Quit(state_, *services_); },
                  [this] {
                      FinishWritesBeforeExit(state_, *services_);
                      services_->BestRecordFile().Close();
                  },
                  this);
    StartUp(state_, *services_);
}

Form1::~Form1() {
    timer1_->stop();
    recordRetry_->stop();
}

QWidget* Form1::Control(ControlId id) const { return controls_.Widget(id); }

const DrillState& Form1::State() const { return state_; }

QTimer* Form1::Timer1() const { return timer1_; }

void Form1::LoadSoundOutput() { services_->LoadSoundOutput(); }

void Form1::keyPressEvent(QKeyEvent* event) {
    if (answerKeys_->Answer(*event)) return;
    QWidget::keyPressEvent(event);
}

bool Form1::focusNextPrevChild(bool next) {
    // Backwards from the left answer, past the disabled start button, the
    // focus would wrap round to the quit button: during a game it stays.
    if (!next && GameRunning() && focusWidget() == controls_.Widget(kLeftAnswer)) return true;
    return QWidget::focusNextPrevChild(next);
}

void Form1::closeEvent(QCloseEvent* event) {
    // In a game, or with a best time still waiting for the file, the close
    // is the quit button's; otherwise the window closes as any does.
    if (GameRunning() || state_.recordSync.pending != PendingWrite::None) Quit(state_, *services_);
    event->accept();
}

void Form1::BuildControls() {
    for (const layout::ControlSpec& spec : layout::Controls()) {
        QWidget* parent = spec.container ? controls_.Widget(Of(*spec.container)) : this;
        controls_.Add(spec, CreateControl(spec, parent));
    }
    if (auto* first = qobject_cast<QAbstractButton*>(controls_.Widget(RangeOption(0)))) {
        first->setChecked(true);
    }
}

void Form1::SetFocusOrder() {
    controls_.Widget(kStopwatch)->setFocusPolicy(Qt::NoFocus);
    for (std::size_t i = 1; i < kFocusOrder.size(); ++i) {
        setTabOrder(controls_.Widget(kFocusOrder[i - 1]), controls_.Widget(kFocusOrder[i]));
    }
    KeepTabStopOnSelected(controls_);
    controls_.Widget(kStartButton)->setFocus(Qt::OtherFocusReason);
}

void Form1::WireEvents() {
    for (const PlacedControl& c : controls_.All()) {
        auto* button = qobject_cast<QAbstractButton*>(c.widget);
        if (button == nullptr) continue;
        const ControlId id = c.spec->id;
        if (id == kRecordPanelSwitch) {
            // The record panel follows the box's state however it changes:
            // a click, Space, or an assistive technology's toggle action,
            // which emits toggled alone. Once a change.
            connect(button, &QAbstractButton::toggled, this, [this, id] { OnClick(state_, *services_, id); });
            continue;
        }
        if (id.name == Name::Option1) {
            WireOption(*button, id);
            continue;
        }
        connect(button, &QAbstractButton::clicked, this,
                [this, id] { OnClick(state_, *services_, id); });
    }
    connect(timer1_, &QTimer::timeout, this, [this] { OnTimer(state_, *services_); });
    connect(recordRetry_, &QTimer::timeout, this, [this] { OnRecordRetry(state_, *services_); });
}

// A range shows its sample once for each selection, however it is made
// (a click, an arrow key, an assistive technology's action), and again on
// a click at the option already selected. A click on another option emits
// toggled and then clicked in one go: the click is then the same selection.
void Form1::WireOption(QAbstractButton& option, ControlId id) {
    connect(&option, &QAbstractButton::toggled, this, [this, id, &option](bool on) {
        KeepTabStopOnSelected(controls_);
        if (!on) return;
        sampleShownFor_ = &option;
        // Forgotten once this event is handled, when no click follows.
        QTimer::singleShot(0, this, [this] { sampleShownFor_ = nullptr; });
        OnClick(state_, *services_, id);
    });
    connect(&option, &QAbstractButton::clicked, this, [this, id, &option] {
        if (sampleShownFor_ == &option) {
            sampleShownFor_ = nullptr;
            return;
        }
        OnClick(state_, *services_, id);
    });
}

// The start button is disabled exactly while a game runs.
bool Form1::GameRunning() const { return !controls_.Widget(kStartButton)->isEnabled(); }

}  // namespace drill
