#include "window/widget_ops.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace drill {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

void SetWidgetCaption(QWidget& w, const layout::ControlSpec& spec, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(&w)) {
        label->setText(text);
        if (spec.sizing == layout::Sizing::ToText) FitLabelToText(*label, spec.align);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
        button->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(&w)) {
        frame->setTitle(text);
    }
}

void SetWidgetBackColor(QWidget& w, Rgb color) {
    QPalette pal = w.palette();
    if (qobject_cast<QPushButton*>(&w) != nullptr) {
        pal.setColor(QPalette::Button, ToQColor(color));
    } else {
        pal.setColor(QPalette::Window, ToQColor(color));
        w.setAutoFillBackground(true);
    }
    w.setPalette(pal);
}

void SetWidgetTextColor(QWidget& w, Rgb color) {
    const QPalette::ColorRole role =
        qobject_cast<QPushButton*>(&w) != nullptr ? QPalette::ButtonText : QPalette::WindowText;
    QPalette pal = w.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, role, ToQColor(color));
    }
    w.setPalette(pal);
}

void FitLabelToText(QWidget& w, layout::Align align) {
    const QRect before = w.geometry();
    const QSize fitted = w.sizeHint();
    QRect after(before.topLeft(), fitted);
    if (align == layout::Align::Right) after.moveRight(before.right());
    w.setGeometry(after);
}

}  // namespace drill
