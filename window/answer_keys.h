// The keys of a child who plays by keyboard. 1 and 2, on the top row or
// the keypad, answer as a click on the left or the right answer button
// does; on an answer button the arrow keys move to the other one, never
// out of the two. Space presses the focused button, as it always does.
#pragma once

#include <QAbstractButton>
#include <QKeyEvent>
#include <QObject>

namespace drill {

class AnswerKeys final : public QObject {
public:
    // The buttons belong to the window and outlive this object.
    AnswerKeys(QAbstractButton& left, QAbstractButton& right, QObject* parent);

    // A key that reached the window: true when it answered.
    bool Answer(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton& left_;
    QAbstractButton& right_;
};

}  // namespace drill
