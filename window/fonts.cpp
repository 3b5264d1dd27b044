#include "window/fonts.h"

#include <QStringList>

namespace drill {
namespace {

constexpr QStringView kProportionalFamily = u"ＭＳ Ｐゴシック";
constexpr QStringView kFixedFamily = u"ＭＳ ゴシック";

// Monapo follows the proportional face's metrics; the CJK faces at the end
// supply any character the first faces lack, so no text shows as boxes.
QStringList ProportionalStandIns() {
    return {QStringLiteral("Monapo"), QStringLiteral("IPAPGothic"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL Gothic")};
}
QStringList FixedStandIns() {
    return {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL Gothic")};
}

void Substitute(QStringView family, const QStringList& standIns) {
    const QString name = family.toString();
    const QStringList present = QFont::substitutes(name);
    QStringList missing;
    for (const QString& s : standIns) {
        if (!present.contains(s)) missing.append(s);
    }
    if (!missing.isEmpty()) QFont::insertSubstitutions(name, missing);
}

}  // namespace

QString FamilyOf(layout::FontFace face) {
    return (face == layout::FontFace::Fixed ? kFixedFamily : kProportionalFamily).toString();
}

void InstallFontSubstitutions() {
    Substitute(kProportionalFamily, ProportionalStandIns());
    Substitute(kFixedFamily, FixedStandIns());
}

QFont DesignFont(const layout::FontSpec& spec) {
    QFont font(FamilyOf(spec.face));
    font.setPixelSize(spec.pixelSize);
    font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    if (spec.face == layout::FontFace::Fixed) font.setFixedPitch(true);
    return font;
}

}  // namespace drill
