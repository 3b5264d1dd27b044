// The painted marks of the window: straight lines and the circle outline.
// They take no clicks and no focus; everything around them shows through.
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include "engine/controls.h"

namespace drill {

// Gives the answer marks their names for assistive technology: the circle
// "まる", each stroke of the cross "ばつ". Other marks (the rules) keep none.
void NameMark(QWidget& mark, ControlId id);

// A line between two points given in the parent's coordinates. The widget
// covers the line's bounding box widened by half the pen.
class LineMark : public QWidget {
public:
    LineMark(QPoint from, QPoint to, QColor color, int penWidth, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_, to_;  // in the widget's own coordinates
    QColor color_;
    int penWidth_;
};

// The outline of a circle centred in its box, its diameter the box's
// smaller side; the pen lies inside the box.
class CircleMark : public QWidget {
public:
    CircleMark(QRect box, QColor color, int penWidth, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    int penWidth_;
};

}  // namespace drill
