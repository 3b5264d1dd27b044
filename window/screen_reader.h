// The window's voice through the desktop's screen reader: texts that are
// said, never shown. Qt 6.8 and later carry an announcement to assistive
// technology directly; before that, a screen reader speaks a notification
// object as it shows, so the window holds an unseen one for the purpose.
#pragma once

#include <QString>
#include <QWidget>

#include "engine/services.h"

namespace drill {

class ScreenReaderVoice {
public:
    // The voice speaks for window, which outlives it.
    explicit ScreenReaderVoice(QWidget& window);

    void Announce(const QString& text, Urgency urgency);

private:
    QWidget& window_;
    // Qt before 6.8: the notification object, a child of the window.
    [[maybe_unused]] QWidget* notification_ = nullptr;
};

}  // namespace drill
