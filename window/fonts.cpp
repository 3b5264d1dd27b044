#include "window/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <memory>
#include <string>

namespace drill {
namespace {

constexpr QStringView kProportionalFamily = u"ＭＳ Ｐゴシック";
constexpr QStringView kFixedFamily = u"ＭＳ ゴシック";
constexpr char kJapanese[] = "ja";
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr QChar kUnshowable = u'?';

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

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// The installed face that fontconfig finds best for Japanese text, fixed
// pitch or not, as the desktop's own settings rank them; empty when no
// installed face covers Japanese.
QString BestJapaneseFace(bool fixed) {
    const Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(kJapanese));
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(fixed ? "monospace" : "sans-serif"));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcLangSet* langs = nullptr;
    FcChar8* family = nullptr;
    if (!match || FcPatternGetLangSet(match.get(), FC_LANG, 0, &langs) != FcResultMatch ||
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(kJapanese)) != FcLangEqual ||
        FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch) {
        return {};
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

// The first installed stand-in of a family; where none is installed, the
// best installed Japanese face; the family itself when no face covers
// Japanese, so that Qt still finds the closest one. Asking for that one
// face by name, rather than for the family that no installed face carries,
// spares Qt a sort of every installed face by likeness at each size; and
// with one name only, Qt gathers faces for missing characters only if a
// text lacks one, which none of the window's texts does in a Japanese face
// (the font tests check each).
QString FirstInstalled(QStringView family, const QStringList& standIns, bool fixed) {
    for (const QString& s : standIns) {
        if (QFontDatabase::hasFamily(s)) return s;
    }
    const QString best = BestJapaneseFace(fixed);
    if (!best.isEmpty() && QFontDatabase::hasFamily(best)) return best;
    return family.toString();
}

// Looked up once, at the first font: the set of installed faces does not
// change while the window runs.
const QString& ResolvedFace(layout::FontFace face) {
    static const QString proportional =
        FirstInstalled(kProportionalFamily, ProportionalStandIns(), false);
    static const QString fixed = FirstInstalled(kFixedFamily, FixedStandIns(), true);
    return face == layout::FontFace::Fixed ? fixed : proportional;
}

// Whether any installed face holds the character.
bool AnyFaceHolds(char32_t c) {
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, c);
    const Pattern pattern(FcPatternCreate());
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* faces = FcFontList(nullptr, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    const bool held = faces != nullptr && faces->nfont > 0;
    if (faces != nullptr) FcFontSetDestroy(faces);
    return held;
}

bool Drawn(char32_t c) { return QChar::category(c) != QChar::Other_Control; }

}  // namespace

QFont DesignFont(const layout::FontSpec& spec) {
    QFont font(ResolvedFace(spec.face));
    font.setPixelSize(spec.pixelSize);
    font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    if (spec.face == layout::FontFace::Fixed) font.setFixedPitch(true);
    // The face holds every character the window's own texts use (the font
    // tests check each), so no other face is merged in. Without merging,
    // Qt makes one engine per font for all scripts; with it, a face that
    // fontconfig does not list for Latin (Monapo) gets one engine per script
    // of the texts (kana, and digits and punctuation), each with its own
    // fontconfig match.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QString ShowableText(QWidget& widget, const QString& text) {
    const QFontMetrics metrics(widget.font());
    const std::u32string chars = text.toStdU32String();
    bool lacking = false;
    for (const char32_t c : chars) lacking = lacking || (Drawn(c) && !metrics.inFontUcs4(c));
    if (!lacking) return text;

    QFont merged = widget.font();
    merged.setStyleStrategy(QFont::PreferDefault);
    widget.setFont(merged);
    static const bool replacementHeld = AnyFaceHolds(kReplacementCharacter);
    if (replacementHeld || !text.contains(QChar(kReplacementCharacter))) return text;
    QString shown = text;
    return shown.replace(QChar(kReplacementCharacter), kUnshowable);
}

}  // namespace drill
