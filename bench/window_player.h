// What the benchmarks of the real window share: the window in a program
// folder of its own, a player that clicks a control as the mouse would and
// answers a question rightly, and the figures they print.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/controls.h"
#include "window/form1.h"

namespace drill::bench {

// The window, shown and exposed, in a fresh temporary program folder that
// goes when this does. Call the process's application set-up first.
class BenchWindow {
public:
    BenchWindow();
    ~BenchWindow();
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    // Whether the folder was made and the window shown.
    bool Ready() const { return ready_; }
    Form1& Form() { return *form_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<Form1> form_;
    bool ready_ = false;
};

// A left click in the middle of the control. A click on the start button
// runs the whole game before it returns.
void ClickControl(Form1& form, ControlId id);

// Clicks the answer button showing the bigger number.
void ClickTheBiggerNumber(Form1& form);

// The value below which a share p (0 to 1) of the values lie; 0 for none.
double Percentile(std::vector<double> values, double p);
// The largest value; 0 for none.
double Max(const std::vector<double>& values);
// The step of the float32 time of day now, in milliseconds.
double ClockStepMs();

}  // namespace drill::bench
