/*
 * Tells which characters a font cannot draw, and lists the texts worth asking about. Undrawable
 * takes a text character by character and returns the failures, so an empty string means all can
 * be drawn. RunTimeTexts pairs controls with strings and digit sets, for a caller to check in each
 * control's own font.
 */
#include "tests/window/font_checks.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QStringList>

#include "engine/texts.h"

namespace drill::gui {
namespace {

constexpr std::u16string_view kAsciiDigits = u"0123456789";
constexpr std::u16string_view kWideDigits = u"０１２３４５６７８９";
constexpr std::u16string_view kIdeographicSpace = u"\u3000";

}  // namespace

// With Qt's fallbacks, any installed face may supply a character; with the
// mapped chain, one of the faces that the window maps the font's family to
// must hold it as well.
std::string Undrawable(const QFont& font, const QString& text, Chain chain) {
    const QFontMetrics metrics(font);
    QStringList faces{QFontInfo(font).family()};
    faces += QFont::substitutes(font.family());
    QString missing;
    for (const char32_t c : text.toStdU32String()) {
        // Starts true for QtFallbacks, so the loop over faces stops at once and inFontUcs4 alone
        // decides.
        bool inChain = chain == Chain::QtFallbacks;
        for (const QString& family : faces) {
            if (inChain) break;
            QFont face(font);
            // Naming a single family makes the face answer for itself, not for the whole chain.
            face.setFamilies({family});
            inChain = QRawFont::fromFont(face).supportsCharacter(c);
        }
        if (!metrics.inFontUcs4(c) || !inChain) missing += QString::fromUcs4(&c, 1);
    }
    return missing.toStdString();
}

std::vector<std::pair<ControlId, std::vector<std::u16string_view>>> RunTimeTexts() {
    // Numbers change as the game runs, so their digits are listed instead: 1:35 is covered by
    // kAsciiDigits and the colon.
    return {
        {Of(Name::Label7),
         {texts::kStartPrompt, texts::kPerfect, texts::kScorePrefix, texts::kScoreSuffix, kAsciiDigits}},
        {Of(Name::Label12), {texts::kQuestionOpen, texts::kQuestionClose, kAsciiDigits}},
        {Command3(0),
         {kWideDigits, kIdeographicSpace, u"１２", u"７２", u"２３５", u"７５０５", u"２", u"３"}},
        {Command3(1),
         {kWideDigits, kIdeographicSpace, u"　９", u"５６", u"２１８", u"７６９５", u"５", u"９"}},
        {Of(Name::Command4), {kAsciiDigits, u":"}},
        {Of(Name::jikan), {kAsciiDigits, u":"}},
        {jikan1(0), {kAsciiDigits, u":"}},
        {Of(Name::namae), {texts::kErasedDate, kAsciiDigits, u"/"}},
    };
}

}  // namespace drill::gui
