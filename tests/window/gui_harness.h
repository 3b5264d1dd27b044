// What the GUI tests share: a program folder of their own, the real window
// opened in it, clicks at window coordinates, and reading back what the
// widgets show.
#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <ostream>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/colors.h"
#include "engine/controls.h"
#include "tests/support/record_bytes.h"
#include "window/form1.h"

namespace drill::gui {

QString Q(std::u16string_view text);

// A fresh empty folder, removed at the end when this object made it.
class TempFolder {
public:
    TempFolder();
    // Adopts an existing folder and leaves it in place.
    explicit TempFolder(std::filesystem::path existing);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    bool owned_;
};

// The working directory for one scope; the old one comes back at the end.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& dir);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

// Calls `seen` for each event of one type that reaches a widget, before the
// widget itself handles it, for as long as the spy lives.
class EventSpy final : public QObject {
public:
    EventSpy(QWidget& widget, QEvent::Type type, std::function<void()> seen);
    EventSpy(const EventSpy&) = delete;
    EventSpy& operator=(const EventSpy&) = delete;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

// The folder of the built program, with oto/ beside it.
std::filesystem::path RunFolder();

std::filesystem::path RecordPath(const std::filesystem::path& programFolder);
// The file's bytes; nothing when it does not exist.
std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

using testing::kErasedRecordBytes;
using testing::RecordOf;

// The window, made in folder and shown.
std::unique_ptr<Form1> OpenWindow(const std::filesystem::path& folder);

// The point a mouse click on the control aims at, in the window's own
// coordinates: the centre of a push button, the mark of an option button or
// check box.
QPoint AimPoint(const Form1& form, ControlId id);

// A left click delivered to the window at the control's aim point. Whatever
// lies on top there, or nothing when the point is outside the window, gets it.
void Click(Form1& form, ControlId id);

// A left click at a point of the window, in its own coordinates.
void ClickAt(QWidget& window, QPoint pos);

QString Caption(const Form1& form, ControlId id);
// A push button's face colour, or the background colour of anything else.
Rgb BackColor(const Form1& form, ControlId id);
bool Shown(const Form1& form, ControlId id);

// The number written on an answer button: full-width digits, an
// ideographic space in front of a number below ten.
int NumberOn(const QString& caption);

// A click at the box's button of this role, at its place, as a child would
// answer; found by its role so that the box is answered whatever its
// buttons read. A box without such a button is rejected.
void ClickBoxButton(QMessageBox& box, QMessageBox::ButtonRole role);

// Dispatches events for a while, so that posted work and repaints land.
void Settle(int ms = 50);

// Names parameterised tests after their case's name field.
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& p) const {
        return p.param.name;
    }
};

// Each test gets an empty program folder of its own.
class WindowTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path RecordFile() const { return RecordPath(folder.Path()); }
    // The window on a record file holding record, with the record panel and
    // its erase button shown.
    std::unique_ptr<Form1> OpenWithRecordPanel(const std::vector<std::uint8_t>& record) {
        WriteBytes(RecordFile(), record);
        auto form = OpenWindow(folder.Path());
        Click(*form, Of(Name::Check1));
        return form;
    }
};

}  // namespace drill::gui

namespace drill {
// Readable colours in failure messages.
void PrintTo(Rgb c, std::ostream* os);
}  // namespace drill
