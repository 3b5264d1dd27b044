/*
 * Plays the real window through Qt's test mouse and reads the numbers off the button captions, not
 * out of the game's state. The form must be shown before a click, which goes to its native window.
 * The figures at the end need no window.
 */
#include "bench/window_player.h"

#include "window/window_program.h"

#include <QPushButton>
#include <QString>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/runtime.h"

namespace drill::bench {
namespace {

// The number on an answer button, written in full-width digits.
int NumberOn(const QString& caption) {
    // "４２" gives 4, then 4 * 10 + 2 = 42; other characters are skipped, and a caption without
    // digits gives 0.
    int n = 0;
    for (const QChar c : caption) {
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) n = n * 10 + (c.unicode() - 0xFF10);
    }
    return n;
}

int NumberOn(const Form1& form, ControlId id) {
    return NumberOn(qobject_cast<QPushButton*>(form.Control(id))->text());
}

}  // namespace

BenchWindow::BenchWindow() {
    std::string name = "/tmp/drill-bench-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) return;
    folder_ = name;
    form_ = std::make_unique<Form1>(folder_);
    ShowWindow(*form_);
    ready_ = QTest::qWaitForWindowExposed(form_.get());
}

BenchWindow::~BenchWindow() {
    // The form was given this folder, so it is destroyed before the folder is removed.
    form_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

void ClickControl(Form1& form, ControlId id) {
    QWidget* w = form.Control(id);
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      w->mapTo(&form, w->rect().center()));
}

void ClickTheBiggerNumber(Form1& form) {
    const bool left = NumberOn(form, Command3(0)) > NumberOn(form, Command3(1));
    ClickControl(form, Command3(left ? 0 : 1));
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, less one for the index: 200 values at p = 0.99 give 198 - 1 = 197.
    const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(i, values.size() - 1)];
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double ClockStepMs() {
    const float now = DayClock().Seconds();
    // At noon, 43,200 s, neighbouring floats lie 1/256 s apart, so the result is about 3.9 ms.
    return (std::nextafter(now, 1e9F) - now) * 1000.0;
}

}  // namespace drill::bench
