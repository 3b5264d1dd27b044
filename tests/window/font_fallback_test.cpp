// The window where none of the Japanese stand-in faces is installed, but
// another Japanese face is: run in a font set of its own (with_fonts.sh).
// Which entry runs in which set: tests/window/gui_tests.cmake.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include "engine/layout_table.h"
#include "engine/texts.h"
#include "tests/window/font_checks.h"
#include "tests/window/gui_harness.h"

namespace drill::gui {
namespace {

// The one Japanese face of both font sets.
const QString kJapaneseFace = QStringLiteral("Noto Serif CJK JP");

std::vector<std::uint8_t> DateWithAnUnmappedByte() {
    auto record = RecordOf("2024/05/01", 95);
    record[5] = 0x80;  // no code page maps it
    return record;
}

class NoStandIn : public WindowTest {
protected:
    void SetUp() override {
        for (const char* family : {"Monapo", "IPAPGothic", "IPAGothic", "Noto Sans CJK JP",
                                   "Noto Sans Mono CJK JP", "VL Gothic"}) {
            ASSERT_FALSE(QFontDatabase::hasFamily(QString::fromLatin1(family))) << family;
        }
        ASSERT_TRUE(QFontDatabase::hasFamily(kJapaneseFace));
    }
};

TEST_F(NoStandIn, EveryTextIsDrawnInTheInstalledJapaneseFace) {
    auto form = OpenWindow(folder.Path());
    for (const layout::ControlSpec& spec : layout::Controls()) {
        if (spec.font.pixelSize == 0) continue;  // lines and the circle draw no text
        const QFont font = form->Control(spec.id)->font();
        SCOPED_TRACE(Q(spec.caption).toStdString());
        EXPECT_EQ(QFontInfo(font).family().toStdString(), kJapaneseFace.toStdString());
        EXPECT_EQ(Undrawable(font, Q(spec.caption), Chain::QtFallbacks), "");
    }
    for (const auto& [id, list] : RunTimeTexts()) {
        for (const std::u16string_view text : list) {
            EXPECT_EQ(Undrawable(form->Control(id)->font(), Q(text), Chain::QtFallbacks), "")
                << Q(text).toStdString();
        }
    }
    EXPECT_EQ(Undrawable(form->font(), Q(texts::kWindowCaption), Chain::QtFallbacks), "");
}

// In a set where a Latin face holds the replacement character.
TEST_F(NoStandIn, AReplacementCharacterIsDrawnFromTheFaceThatHoldsIt) {
    auto form = OpenWithRecordPanel(DateWithAnUnmappedByte());
    const QString date = Caption(*form, Of(Name::namae));
    EXPECT_EQ(date.toStdString(), "2024/\uFFFD5/01");
    EXPECT_EQ(Undrawable(form->Control(Of(Name::namae))->font(), date, Chain::QtFallbacks), "");
}

// In a set where no face holds it.
TEST_F(NoStandIn, AReplacementCharacterThatNoFaceHoldsShowsAsAQuestionMark) {
    auto form = OpenWithRecordPanel(DateWithAnUnmappedByte());
    const QString date = Caption(*form, Of(Name::namae));
    EXPECT_EQ(date.toStdString(), "2024/?5/01");
    EXPECT_EQ(Undrawable(form->Control(Of(Name::namae))->font(), date, Chain::QtFallbacks), "");
}

}  // namespace
}  // namespace drill::gui
