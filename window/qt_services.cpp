#include "window/qt_services.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/install_layout.h"

#include "engine/window_widths.h"
#include "engine/texts.h"
#include "window/qt_translation.h"
#include "window/widget_ops.h"

namespace drill {
namespace {

// A button beyond the window's right edge (the erase button while the record
// panel is hidden) takes no keyboard focus, and hands on the focus it has;
// the Tab order itself stays as it is for when the window widens again.
void FocusOnlyInsideWindow(QWidget& window, QWidget* button) {
    if (button == nullptr) return;
    const bool inside = button->geometry().right() < window.width();
    button->setFocusPolicy(inside ? Qt::StrongFocus : Qt::NoFocus);
    if (inside || window.focusWidget() != button) return;
    for (QWidget* next = button->nextInFocusChain(); next != button; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(&window)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    button->clearFocus();
}

}  // namespace

QtServices::QtServices(QWidget& window, const ControlSet& controls, QTimer& timer, QTimer& recordRetry,
                       std::filesystem::path programFolder)
    : window_(window),
      controls_(controls),
      timer_(timer),
      recordRetry_(recordRetry),
      programFolder_(std::move(programFolder)),
      voice_(window) {}

// --- the window and its controls

void QtServices::SetWindowCaption(std::u16string_view text) {
    window_.setWindowTitle(ToQString(text));
}

void QtServices::SetWindowWidthTwips(int twips) {
    window_.setFixedSize(layout::ClientWidthForTwips(twips, kTwipsPerPixel),
                         layout::kClientHeight);
    FocusOnlyInsideWindow(window_, controls_.Widget(kEraseButton));
}

void QtServices::SetCaption(ControlId c, std::u16string_view text) {
    const PlacedControl placed = controls_.Find(c);
    if (placed.widget != nullptr) SetWidgetCaption(*placed.widget, *placed.spec, ToQString(text));
}

void QtServices::SetBackColor(ControlId c, Rgb color) {
    if (QWidget* w = controls_.Widget(c)) SetWidgetBackColor(*w, color);
}

void QtServices::SetEnabled(ControlId c, bool enabled) {
    QWidget* w = controls_.Widget(c);
    if (w == nullptr) return;
    // Qt hands the focus of a control it disables to the next one at once:
    // the start button's to the left answer, which still shows the numbers
    // of before, and a screen reader would read them. The game gives the
    // focus on itself once the question is on the buttons.
    if (!enabled && w->hasFocus()) w->clearFocus();
    w->setEnabled(enabled);
}

void QtServices::SetVisible(ControlId c, bool visible) {
    if (QWidget* w = controls_.Widget(c)) w->setVisible(visible);
}

int QtServices::Left(ControlId c) {
    const QWidget* w = controls_.Widget(c);
    return w != nullptr ? w->x() : 0;
}

int QtServices::Top(ControlId c) {
    const QWidget* w = controls_.Widget(c);
    return w != nullptr ? w->y() : 0;
}

void QtServices::SetLeft(ControlId c, int value) {
    if (QWidget* w = controls_.Widget(c)) w->move(value, w->y());
}

void QtServices::SetTop(ControlId c, int value) {
    if (QWidget* w = controls_.Widget(c)) w->move(w->x(), value);
}

bool QtServices::IsSelected(ControlId c) {
    const auto* button = qobject_cast<const QAbstractButton*>(controls_.Widget(c));
    return button != nullptr && button->isChecked();
}

void QtServices::SetTimerInterval(int ms) {
    // A Qt timer of interval 0 fires without pause; 0 means stopped here.
    if (ms <= 0) {
        timer_.stop();
        return;
    }
    timer_.setInterval(ms);
    timer_.start();
}

void QtServices::SetFocus(ControlId c) {
    if (QWidget* w = controls_.Widget(c)) w->setFocus(Qt::OtherFocusReason);
}

void QtServices::Announce(std::u16string_view text, Urgency urgency) {
    voice_.Announce(ToQString(text), urgency);
}

// --- events, the question box, the end

void QtServices::ProcessPendingEvents(int maxWaitMs) {
    if (maxWaitMs <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Waiting for more events has no timeout of its own: a precise one-shot
    // timer wakes the loop at the deadline. A local timer keeps nested
    // calls independent of each other.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(maxWaitMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

BoxButton QtServices::AskOkCancel(std::u16string_view text, std::u16string_view title,
                                  BoxButton defaultButton) {
    EnsureQtTranslation();  // whatever of Qt's own the box may still show
    QMessageBox box(QMessageBox::Question, ToQString(title), ToQString(text), QMessageBox::NoButton,
                    &window_);
    // Buttons of the program's own: a desktop's theme gives standard buttons
    // texts of its own, with mnemonics ("キャンセル(&C)", "&OK"). Their order,
    // OK then キャンセル, comes from the application's style (app_setup.cpp).
    QPushButton* ok = box.addButton(ToQString(texts::kBoxOk), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(ToQString(texts::kBoxCancel), QMessageBox::RejectRole);
    box.setDefaultButton(defaultButton == BoxButton::Ok ? ok : cancel);
    box.setEscapeButton(cancel);  // the title bar's close, too
    box.exec();
    return box.clickedButton() == ok ? BoxButton::Ok : BoxButton::Cancel;
}

void QtServices::HideWindow() { window_.hide(); }

void QtServices::Sleep(int ms) { QThread::msleep(static_cast<unsigned long>(std::max(ms, 0))); }

void QtServices::ReportToLog(std::string_view line) {
    std::fprintf(stderr, "%s: %.*s\n", install::kProgramName, static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

void QtServices::End() {
    // The quit command has closed the file and stopped the sound; ending
    // here skips the destructors of a program caught in a nested loop.
    _exit(0);
}

// --- sound

void QtServices::PlayCue(Cue cue) { sound_.PlayCue(cue); }
void QtServices::StopSound() { sound_.StopSound(); }

// --- the runtime

float QtServices::ClockSeconds() { return clock_.Seconds(); }
std::uint32_t QtServices::TickCount() { return ticks_.Now(); }
void QtServices::SeedRandom() { random_.SeedFromClock(); }
double QtServices::Random() { return random_.Next(); }
std::u16string QtServices::TodayText() { return TodayShortDate(); }
std::filesystem::path QtServices::ProgramFolder() { return programFolder_; }

// --- the best-record file

std::optional<std::filesystem::path> QtServices::UserDataFolder() { return PerUserDataFolder(); }
std::optional<std::filesystem::path> QtServices::UserDataBase() { return PerUserDataBase(); }
bool QtServices::ProgramIsInstalled() { return IsInstalledProgram(programFolder_); }

void QtServices::ArmRecordRetry(int ms) {
    recordRetry_.setSingleShot(true);
    recordRetry_.start(ms);
}

}  // namespace drill
