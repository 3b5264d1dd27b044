#include "window/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace drill {
namespace {

constexpr QStringView kProportionalFamily = u"ＭＳ Ｐゴシック";
constexpr QStringView kFixedFamily = u"ＭＳ ゴシック";

// In order of preference: Monapo follows the proportional face's metrics,
// the others are Debian's Japanese Gothic faces. Only the first installed
// one is used (fonts are not merged: DesignFont).
QStringList ProportionalStandIns() {
    return {QStringLiteral("Monapo"), QStringLiteral("IPAPGothic"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL Gothic")};
}
QStringList FixedStandIns() {
    return {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL Gothic")};
}

// The first installed stand-in of a family; the family itself when none
// is installed, so that Qt still finds the closest face. Asking for that
// one face by name, rather than for the family that no installed face
// carries, spares Qt a sort of every installed face by likeness at each
// size; and with one name only, Qt gathers faces for missing characters
// only if a text lacks one, which none of the window's texts does (the
// font tests check each).
QString FirstInstalled(QStringView family, const QStringList& standIns) {
    for (const QString& s : standIns) {
        if (QFontDatabase::hasFamily(s)) return s;
    }
    return family.toString();
}

// Looked up once, at the first font: the set of installed faces does not
// change while the window runs.
const QString& ResolvedFace(layout::FontFace face) {
    static const QString proportional = FirstInstalled(kProportionalFamily, ProportionalStandIns());
    static const QString fixed = FirstInstalled(kFixedFamily, FixedStandIns());
    return face == layout::FontFace::Fixed ? fixed : proportional;
}

}  // namespace

QFont DesignFont(const layout::FontSpec& spec) {
    QFont font(ResolvedFace(spec.face));
    font.setPixelSize(spec.pixelSize);
    font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    if (spec.face == layout::FontFace::Fixed) font.setFixedPitch(true);
    // The face holds every character the window shows (the font tests check
    // each), so no other face is merged in. Without merging, Qt makes one
    // engine per font for all scripts; with it, a face that fontconfig does
    // not list for Latin (Monapo) gets one engine per script of the texts
    // (kana, and digits and punctuation), each with its own fontconfig match.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

}  // namespace drill
