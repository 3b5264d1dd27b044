#include "window/focus_frame.h"

#include <QEvent>
#include <QObject>
#include <QPen>
#include <QWidget>

#include "engine/layout_table.h"
#include "window/widget_ops.h"

namespace drill {
namespace {

bool keysInUse = false;

class FirstKeyWatch final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && !keysInUse) {
            keysInUse = true;
            if (QWidget* focus = QApplication::focusWidget()) focus->update();
            // Every event of the application passes here: no longer than needed.
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void WatchForFirstKey(QApplication& app) {
    if (!keysInUse) app.installEventFilter(new FirstKeyWatch(&app));
}

bool KeysInUse() { return keysInUse; }

void DrawKeyboardFocusFrame(QPainter& painter, const QRect& rect) {
    painter.save();
    QPen pen(ToQColor(layout::kFocusFrameColor));
    pen.setWidth(layout::kFocusFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A pen of width w at a whole-pixel rectangle covers w pixels centred
    // on its edge: half of it outside the focus rectangle, half inside.
    painter.drawRect(rect);
    painter.restore();
}

}  // namespace drill
