// The keyboard focus as a child with low vision can see it. Until a key is
// pressed in the program, the style draws the focus as it always has (a
// thin dotted line that a mouse user hardly notices); from the first key
// on, as a thick dark frame.
#pragma once

#include <QApplication>
#include <QPainter>
#include <QRect>

namespace drill {

// Watches the application for its first key press; once it has seen one,
// it repaints the control that has the focus and watches no more.
void WatchForFirstKey(QApplication& app);

// A key has been pressed in the program.
bool KeysInUse();

// The frame around rect, the focus rectangle that the style computed for
// a control, drawn straddling its edge so that the caption stays clear.
void DrawKeyboardFocusFrame(QPainter& painter, const QRect& rect);

}  // namespace drill
