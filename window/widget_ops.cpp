#include "window/widget_ops.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "window/fonts.h"

namespace drill {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

// A label shows its caption as a C string would: up to the first code-0
// character, so a date text of ten code-0 characters shows nothing.
QString ShownLabelText(const QString& text) {
    const qsizetype end = text.indexOf(QChar(u'\0'));
    return end < 0 ? text : text.left(end);
}

}  // namespace

void SetWidgetCaption(QWidget& w, const layout::ControlSpec& spec, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(&w)) {
        label->setText(ShowableText(*label, ShownLabelText(text)));
        if (spec.sizing == layout::Sizing::ToText) FitLabelToText(*label, spec.align);
    } else if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
        button->setText(ShowableText(*button, text));
    } else if (auto* frame = qobject_cast<QGroupBox*>(&w)) {
        frame->setTitle(ShowableText(*frame, text));
    }
}

void SetWidgetBackColor(QWidget& w, Rgb color) {
    // A push button paints its face in its Button role; every other control
    // fills its background role (Window for a label, Button for an option
    // button or a check box).
    QPalette pal = w.palette();
    pal.setColor(w.backgroundRole(), ToQColor(color));
    w.setPalette(pal);
    if (qobject_cast<QPushButton*>(&w) == nullptr) w.setAutoFillBackground(true);
}

void SetWidgetTextColor(QWidget& w, Rgb color) {
    QPalette pal = w.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, w.foregroundRole(), ToQColor(color));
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
