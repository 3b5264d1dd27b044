// The faces the controls resolve to, and a glyph for every character that
// the program shows, with the fonts that the install script puts in place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QMessageBox>
#include <QRawFont>
#include <QStringList>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

#include "engine/texts.h"
#include "tests/window/font_checks.h"
#include "tests/window/gui_harness.h"
#include "window/fonts.h"
#include "engine/layout_table.h"

namespace drill::gui {
namespace {

const QStringList kProportionalFaces{QStringLiteral("Monapo"), QStringLiteral("IPAPGothic")};
const QStringList kFixedFaces{QStringLiteral("IPAGothic")};

// How much ink the text leaves, drawn black on white in the font. Bold shows
// as more ink; Qt reports the weight of the face it found, and a bold made
// from a regular face reads as regular there.
int Ink(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(4, 4 + metrics.ascent(), text);
    painter.end();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += 255 - qGray(image.pixel(x, y));
    return ink;
}

bool DrawsBold(const QFont& font, const QString& text) {
    QFont regular(font);
    regular.setWeight(QFont::Normal);
    QFont bold(font);
    bold.setWeight(QFont::Bold);
    // Bold adds well over a tenth of ink to these captions; the same weight
    // adds none.
    return Ink(font, text) > Ink(regular, text) * 11 / 10 && Ink(font, text) == Ink(bold, text);
}

class Fonts : public WindowTest {
protected:
    void SetUp() override { form = OpenWindow(folder.Path()); }
    std::unique_ptr<Form1> form;
};

TEST(FontsInstalled, TheStandInFacesArePresent) {
    for (const QString& family :
         {QStringLiteral("Monapo"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
          QStringLiteral("Noto Sans CJK JP")}) {
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
    }
}

TEST_F(Fonts, EveryControlResolvesToAMappedJapaneseFaceAtItsSize) {
    EXPECT_TRUE(kProportionalFaces.contains(QFontInfo(form->font()).family()))
        << QFontInfo(form->font()).family().toStdString();
    int checked = 0;
    for (const layout::ControlSpec& spec : layout::Controls()) {
        if (spec.font.pixelSize == 0) continue;  // lines and the circle draw no text
        ++checked;
        const QFontInfo info(form->Control(spec.id)->font());
        SCOPED_TRACE(Q(spec.caption).toStdString());
        const QStringList& faces =
            spec.font.face == layout::FontFace::Fixed ? kFixedFaces : kProportionalFaces;
        EXPECT_TRUE(faces.contains(info.family())) << info.family().toStdString();
        EXPECT_EQ(info.pixelSize(), spec.font.pixelSize);
        const QString sample = spec.caption.empty() ? QStringLiteral("あ") : Q(spec.caption);
        EXPECT_EQ(DrawsBold(form->Control(spec.id)->font(), sample), spec.font.bold);
    }
    EXPECT_GT(checked, 30);
    EXPECT_EQ(QFontInfo(form->Control(Of(Name::Label13))->font()).family(), "IPAGothic");
}

TEST_F(Fonts, EveryDesignCaptionIsDrawableInItsControlsFont) {
    for (const layout::ControlSpec& spec : layout::Controls()) {
        if (spec.caption.empty()) continue;
        EXPECT_EQ(Undrawable(form->Control(spec.id)->font(), Q(spec.caption)), "")
            << Q(spec.caption).toStdString();
    }
}

TEST_F(Fonts, EveryTextShownAtRunTimeIsDrawableWhereItShows) {
    for (const auto& [id, list] : RunTimeTexts()) {
        for (const std::u16string_view text : list) {
            EXPECT_EQ(Undrawable(form->Control(id)->font(), Q(text)), "") << Q(text).toStdString();
        }
    }
    // The title bar is drawn by the window system in a face of its own; the
    // window's font stands for a Japanese one.
    EXPECT_EQ(Undrawable(form->font(), Q(texts::kWindowCaption)), "");
}

// A date byte that no code page maps reads as the replacement character,
// which the stand-in faces lack: another installed face draws it.
TEST_F(Fonts, AReplacementCharacterInTheDateIsDrawnFromAnotherFace) {
    form.reset();
    auto record = RecordOf("2024/05/01", 95);
    record[5] = 0x80;
    auto shown = OpenWithRecordPanel(record);
    const QString date = Caption(*shown, Of(Name::namae));
    EXPECT_EQ(date.toStdString(), "2024/\uFFFD5/01");
    EXPECT_EQ(Undrawable(shown->Control(Of(Name::namae))->font(), date, Chain::QtFallbacks), "");
}

TEST_F(Fonts, TheEraseBoxTextIsDrawableInTheBoxsFont) {
    Click(*form, Of(Name::Check1));
    QFont boxFont;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        opened = true;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == box->text()) boxFont = label->font();
        }
        box->reject();
    });
    Click(*form, Of(Name::Command2));
    ASSERT_TRUE(opened);
    // The box is the platform's own, in the application's font: Qt's
    // fallbacks supply the kana there.
    EXPECT_EQ(Undrawable(boxFont, Q(texts::kEraseQuestion), Chain::QtFallbacks), "");
    EXPECT_EQ(Undrawable(boxFont, Q(texts::kEraseTitle), Chain::QtFallbacks), "");
}

}  // namespace
}  // namespace drill::gui
