/*
 * Filters the window's events for its first paint, which starts a single-shot timer that runs the
 * callback.
 */
#include "window/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <utility>

namespace drill {

FirstFrameWatch::FirstFrameWatch(QWidget& window, std::function<void()> then)
    : window_(&window), then_(std::move(then)) {
    window_->installEventFilter(this);
}

FirstFrameWatch::~FirstFrameWatch() {
    if (window_) window_->removeEventFilter(this);
}

bool FirstFrameWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // With this as the timer's context, destroying the watch before the timeout cancels the
        // callback.
        QTimer::singleShot(kAfterFirstFrameMs, this, then_);
    }
    return false;
}

}  // namespace drill
