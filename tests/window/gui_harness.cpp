/*
 * Opens the real window over a record folder, drives it with mouse clicks, and reads back what its
 * widgets hold. Clicks are sent to the native window at a computed point rather than to a widget,
 * so the window must be shown and exposed first; OpenWindow sees to both. Folder, working
 * directory and event filter are scoped objects that undo their effect when destroyed.
 */
#include "tests/window/gui_harness.h"

#include "window/window_program.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <unistd.h>

#include "engine/record_constants.h"
#include "window/widget_ops.h"

namespace drill::gui {

QString Q(std::u16string_view text) { return ToQString(text); }

TempFolder::TempFolder() : owned_(true) {
    std::string pattern = (std::filesystem::temp_directory_path() / "drill-gui-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string;
    // afterwards it holds the name of the folder made.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::TempFolder(std::filesystem::path existing) : path_(std::move(existing)), owned_(false) {}

TempFolder::~TempFolder() {
    if (!owned_) return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    // Throws when dir cannot be entered; the previous directory then stays current.
    std::filesystem::current_path(dir);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

std::filesystem::path RunFolder() { return DRILL_RUN_DIR; }

std::filesystem::path RecordPath(const std::filesystem::path& programFolder) {
    return programFolder / kRecordFileName;
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty vector, distinct from the nullopt of one that cannot be opened.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

EventSpy::EventSpy(QWidget& widget, QEvent::Type type, std::function<void()> seen)
    : type_(type), seen_(std::move(seen)) {
    // The filter goes in last, once type_ and seen_ are set. Qt drops it by itself when the spy is
    // destroyed.
    widget.installEventFilter(this);
}

bool EventSpy::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() == type_) seen_();
    // False lets the event travel on to the widget; true would swallow it.
    return false;
}

std::unique_ptr<Form1> OpenWindow(const std::filesystem::path& folder) {
    auto form = std::make_unique<Form1>(folder);
    ShowWindow(*form);
    if (!QTest::qWaitForWindowExposed(form.get())) throw std::runtime_error("window not exposed");
    return form;
}

QPoint AimPoint(const Form1& form, ControlId id) {
    const QWidget* w = form.Control(id);
    if (w == nullptr) throw std::invalid_argument("no such control");
    QPoint local = w->rect().center();
    // Option buttons and the check box take clicks on their mark and text
    // only: aim at the mark.
    if (qobject_cast<const QRadioButton*>(w) != nullptr || qobject_cast<const QCheckBox*>(w) != nullptr) {
        // Only x changes: the point stays at mid-height, 6 px from the control's left edge.
        local.setX(6);
    }
    return w->mapTo(&form, local);
}

void ClickAt(QWidget& window, QPoint pos) {
    // Going through the QWindow leaves Qt to find the widget under the point, as for a real mouse.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
}

void Click(Form1& form, ControlId id) { ClickAt(form, AimPoint(form, id)); }

QString Caption(const Form1& form, ControlId id) {
    const QWidget* w = form.Control(id);
    if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(w)) return frame->title();
    return {};
}

Rgb BackColor(const Form1& form, ControlId id) {
    const QWidget* w = form.Control(id);
    // Push buttons are read from the palette's Button role, other widgets from Window.
    const QPalette::ColorRole role =
        qobject_cast<const QPushButton*>(w) != nullptr ? QPalette::Button : QPalette::Window;
    const QColor c = w->palette().color(role);
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

bool Shown(const Form1& form, ControlId id) { return form.Control(id)->isVisible(); }

int NumberOn(const QString& caption) {
    int n = 0;
    for (const QChar c : caption) {
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) {
            n = n * 10 + (c.unicode() - 0xFF10);
        } else if (c.unicode() != 0x3000) {
            throw std::invalid_argument("not a number caption");
        }
    }
    return n;
}

void ClickBoxButton(QMessageBox& box, QMessageBox::ButtonRole role) {
    for (QAbstractButton* b : box.buttons()) {
        if (box.buttonRole(b) == role) {
            ClickAt(box, b->mapTo(&box, b->rect().center()));
            return;
        }
    }
    box.reject();
}

// Keeps polling until ms have passed, even with no events waiting; zero dispatches nothing.
void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace drill::gui

namespace drill {
// The unary plus promotes each channel to int, so a byte prints as a number, not a character.
void PrintTo(Rgb c, std::ostream* os) { *os << "rgb(" << +c.r << ", " << +c.g << ", " << +c.b << ")"; }
}  // namespace drill
