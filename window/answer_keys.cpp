/*
 * Turns key presses into answers by two routes: the window passes its keys to Answer, while the
 * event filter on both buttons takes the arrow keys before the buttons see them.
 */
#include "window/answer_keys.h"

namespace drill {

AnswerKeys::AnswerKeys(QAbstractButton& left, QAbstractButton& right, QObject* parent)
    : QObject(parent), left_(left), right_(right) {
    left_.installEventFilter(this);
    right_.installEventFilter(this);
}

bool AnswerKeys::Answer(const QKeyEvent& key) {
    // A held key would answer the next question the moment it shows.
    if (key.isAutoRepeat()) return false;
    // Keypad digits carry KeypadModifier, so it is masked out; Ctrl+1 still has a modifier left
    // and is refused.
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (key.key()) {
        // click() does nothing on a disabled button, yet the key counts as handled.
        case Qt::Key_1: left_.click(); return true;
        case Qt::Key_2: right_.click(); return true;
        default: return false;
    }
}

bool AnswerKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
            (watched == &left_ ? right_ : left_).setFocus(Qt::OtherFocusReason);
            return true;
        default: return QObject::eventFilter(watched, event);
    }
}

}  // namespace drill
