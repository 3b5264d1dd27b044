#include "window/screen_reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QtGlobal>

namespace drill {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

ScreenReaderVoice::ScreenReaderVoice(QWidget& window) : window_(window) {}

void ScreenReaderVoice::Announce(const QString& text, Urgency urgency) {
    QAccessibleAnnouncementEvent event(&window_, text);
    event.setPoliteness(urgency == Urgency::Urgent ? QAccessible::AnnouncementPoliteness::Assertive
                                                   : QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
}

#else

namespace {

// Paints nothing, takes neither focus nor clicks, and lies in a corner of
// the window that no control covers: only assistive technology sees it.
class NotificationObject final : public QWidget {
public:
    explicit NotificationObject(QWidget& window) : QWidget(&window) {
        setObjectName(QStringLiteral("announcement"));
        setGeometry(0, 0, 1, 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
};

// The object as assistive technology sees it: a notification whose name is
// the text to say.
class NotificationAccessible final : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

QAccessibleInterface* NotificationFactory(const QString& /*className*/, QObject* object) {
    if (auto* w = dynamic_cast<NotificationObject*>(object)) return new NotificationAccessible(w);
    return nullptr;
}

}  // namespace

ScreenReaderVoice::ScreenReaderVoice(QWidget& window) : window_(window) {
    static const bool installed = [] {
        QAccessible::installFactory(NotificationFactory);
        return true;
    }();
    (void)installed;
    notification_ = new NotificationObject(window_);
}

void ScreenReaderVoice::Announce(const QString& text, Urgency /*urgency*/) {
    // A screen reader speaks a notification when it becomes showing; it
    // has no way to say how urgent it is.
    notification_->hide();
    notification_->setAccessibleName(text);
    notification_->show();
}

#endif

}  // namespace drill
