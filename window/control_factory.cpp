#include "window/control_factory.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "window/fonts.h"
#include "window/mark_widgets.h"
#include "window/widget_ops.h"

namespace drill {
namespace {

using layout::Align;
using layout::ControlSpec;
using layout::Kind;

QString Caption(const ControlSpec& spec) { return ToQString(spec.caption); }

Qt::Alignment LabelAlignment(Align align) {
    switch (align) {
        case Align::Center: return Qt::AlignCenter;
        case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
        case Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget* NewLabel(const ControlSpec& spec, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(LabelAlignment(spec.align));
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    label->setIndent(0);
    label->setWordWrap(false);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QWidget* NewPushButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    // No button answers Enter or Escape on the window's behalf.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QWidget* NewWidget(const ControlSpec& spec, QWidget* parent) {
    switch (spec.kind) {
        case Kind::Label: return NewLabel(spec, parent);
        case Kind::PushButton: return NewPushButton(parent);
        case Kind::OptionButton: return new QRadioButton(parent);
        case Kind::CheckBox: return new QCheckBox(parent);
        case Kind::Frame: return new QGroupBox(parent);
        case Kind::Line:
            return new LineMark({spec.from.x, spec.from.y}, {spec.to.x, spec.to.y},
                                ToQColor(spec.text), spec.penWidth, parent);
        case Kind::Circle:
            return new CircleMark({spec.box.left, spec.box.top, spec.box.width, spec.box.height},
                                  ToQColor(spec.text), spec.penWidth, parent);
    }
    return nullptr;
}

// Our stand-in face can set a caption wider than the design box that was
// fitted to it. A label sized to its text is then condensed so that its
// design caption fits the design width, and the layout around it holds.
void CondenseToDesignWidth(QWidget& w, const ControlSpec& spec) {
    // Only such a label is measured here: measuring loads the font, which
    // every other control leaves until it first paints.
    if (spec.sizing != layout::Sizing::ToText) return;
    const int advance = w.fontMetrics().horizontalAdvance(Caption(spec));
    if (advance <= spec.box.width) return;
    QFont font = w.font();
    font.setStretch(spec.box.width * 100 / advance);
    w.setFont(font);
}

bool IsMark(Kind kind) { return kind == Kind::Line || kind == Kind::Circle; }

}  // namespace

QWidget* CreateControl(const ControlSpec& spec, QWidget* parent) {
    QWidget* w = NewWidget(spec, parent);
    if (IsMark(spec.kind)) {  // geometry and colour set by the mark itself
        NameMark(*w, spec.id);
        return w;
    }

    w->setGeometry(spec.box.left, spec.box.top, spec.box.width, spec.box.height);
    w->setFont(DesignFont(spec.font));
    SetWidgetTextColor(*w, spec.text);
    SetWidgetBackColor(*w, spec.back);
    CondenseToDesignWidth(*w, spec);
    SetWidgetCaption(*w, spec, Caption(spec));
    return w;
}

}  // namespace drill
