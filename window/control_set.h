// The widgets of the window by control name and index, each with its row of
// the design table.
#pragma once

#include <QWidget>
#include <vector>

#include "engine/controls.h"
#include "engine/layout_table.h"

namespace drill {

struct PlacedControl {
    const layout::ControlSpec* spec = nullptr;
    QWidget* widget = nullptr;
};

class ControlSet {
public:
    void Add(const layout::ControlSpec& spec, QWidget* widget) { all_.push_back({&spec, widget}); }

    // Nothing (an empty PlacedControl) for a control the window lacks.
    PlacedControl Find(ControlId id) const {
        for (const PlacedControl& c : all_) {
            if (c.spec->id == id) return c;
        }
        return {};
    }
    QWidget* Widget(ControlId id) const { return Find(id).widget; }

    const std::vector<PlacedControl>& All() const { return all_; }

private:
    std::vector<PlacedControl> all_;
};

}  // namespace drill
