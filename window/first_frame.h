// Work that can wait until the window has shown itself: it runs from the
// event loop a while after the window's first paint, so that it never holds
// the first frame back.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace drill {

// The frame reaches the display only once the event loop next goes idle
// after the paint; a tenth of a second later is still far sooner than
// anyone finds the start button.
inline constexpr int kAfterFirstFrameMs = 100;

// Runs `then` once, kAfterFirstFrameMs after the watched window's first paint.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget& window, std::function<void()> then);
    ~FirstFrameWatch() override;
    FirstFrameWatch(const FirstFrameWatch&) = delete;
    FirstFrameWatch& operator=(const FirstFrameWatch&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> then_;
    bool painted_ = false;
};

}  // namespace drill
