/*
 * Straight lines and circles are drawn here as child widgets that let mouse events through to what
 * lies beneath. Each constructor fixes the geometry, and the paint handler later draws in the
 * widget's own coordinates. NameMark stands apart and sets only an accessible name.
 */
#include "window/mark_widgets.h"

#include <QPainter>
#include <QPen>
#include <QRect>
#include <algorithm>
#include <array>
#include <string_view>

#include "window/widget_ops.h"

namespace drill {
namespace {

struct MarkName {
    ControlId id;
    std::u16string_view name;
};

constexpr std::u16string_view kCircleName = u"まる";
constexpr std::u16string_view kCrossName = u"ばつ";
// Both strokes of the cross share one name; an id not listed keeps its accessible name unchanged.
constexpr std::array kMarkNames{
    MarkName{Of(Name::Shape1), kCircleName},
    MarkName{Of(Name::Line5), kCrossName},
    MarkName{Of(Name::Line6), kCrossName},
};

void MakeTransparentMark(QWidget& w) {
    w.setAttribute(Qt::WA_TransparentForMouseEvents);
    w.setAttribute(Qt::WA_NoSystemBackground);
    w.setAutoFillBackground(false);
    w.setFocusPolicy(Qt::NoFocus);
}

QPen MarkPen(const QColor& color, int width) {
    QPen pen(color, width);
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
    return pen;
}

}  // namespace

void NameMark(QWidget& mark, ControlId id) {
    for (const MarkName& m : kMarkNames) {
        if (m.id == id) {
            mark.setAccessibleName(ToQString(m.name));
        }
    }
}

LineMark::LineMark(QPoint from, QPoint to, QColor color, int penWidth, QWidget* parent)
    : QWidget(parent), color_(color), penWidth_(penWidth) {
    MakeTransparentMark(*this);
    // Half the pen, rounded up: width 3 gives 2, so the round caps past the end points are not
    // clipped.
    const int margin = (penWidth + 1) / 2;
    const QRect bounds = QRect(from, to).normalized().adjusted(-margin, -margin, margin, margin);
    setGeometry(bounds);
    // A line from (10,10) to (30,10) with width 3 has bounds starting at (8,8), so from_ becomes
    // (2,2).
    from_ = from - bounds.topLeft();
    to_ = to - bounds.topLeft();
}

void LineMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A one-pixel rule stays crisp; thick strokes are smoothed.
    p.setRenderHint(QPainter::Antialiasing, penWidth_ > 1);
    p.setPen(MarkPen(color_, penWidth_));
    p.drawLine(from_, to_);
}

CircleMark::CircleMark(QRect box, QColor color, int penWidth, QWidget* parent)
    : QWidget(parent), color_(color), penWidth_(penWidth) {
    MakeTransparentMark(*this);
    setGeometry(box);
}

void CircleMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(MarkPen(color_, penWidth_));
    p.setBrush(Qt::NoBrush);
    const int diameter = std::min(width(), height());
    QRectF circle(0, 0, diameter, diameter);
    circle.moveCenter(QRectF(rect()).center());
    // The pen straddles its path, so the ellipse shrinks by half the width, 1.5 for width 3, on
    // each side.
    const qreal inset = penWidth_ / 2.0;
    p.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
}

}  // namespace drill
