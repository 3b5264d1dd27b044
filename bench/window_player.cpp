#include "bench/window_player.h"

#include <QPushButton>
#include <QString>
#include <QTest>

namespace drill::bench {
namespace {

// The number on an answer button, written in full-width digits.
int NumberOn(const QString& caption) {
    int n = 0;
    for (const QChar c : caption) {
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) n = n * 10 + (c.unicode() - 0xFF10);
    }
    return n;
}

int NumberOn(const Form1& form, ControlId id) {
    return NumberOn(qobject_cast<QPushButton*>(form.Control(id))->text());
}

}  // namespace

void ClickControl(Form1& form, ControlId id) {
    QWidget* w = form.Control(id);
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      w->mapTo(&form, w->rect().center()));
}

void ClickTheBiggerNumber(Form1& form) {
    const bool left = NumberOn(form, Command3(0)) > NumberOn(form, Command3(1));
    ClickControl(form, Command3(left ? 0 : 1));
}

}  // namespace drill::bench
