// The window as it first shows, in an empty program folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/record_constants.h"
#include "engine/window_widths.h"
#include "engine/install_layout.h"
#include "engine/texts.h"
#include "tests/window/gui_harness.h"
#include "window/app_setup.h"
#include "window/window_program.h"
#include "engine/layout_table.h"

namespace drill::gui {
namespace {

using StartUp = WindowTest;

bool Checked(const Form1& form, ControlId id) {
    return qobject_cast<const QAbstractButton*>(form.Control(id))->isChecked();
}

TEST_F(StartUp, ShowsTheNarrowWindowWithItsStartTexts) {
    auto form = OpenWindow(folder.Path());

    EXPECT_EQ(form->windowTitle(), Q(texts::kWindowCaption));
    EXPECT_EQ(form->width(), layout::ClientWidthForTwips(kNarrowWidthTwips, kTwipsPerPixel));
    EXPECT_EQ(form->width(), 671);
    EXPECT_EQ(form->height(), 568);

    EXPECT_EQ(Caption(*form, Of(Name::Label7)), Q(texts::kStartPrompt));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Caption(*form, jikan1(i)), "3:00") << i;
    EXPECT_EQ(Caption(*form, Of(Name::jikan)), "0:00");  // no record yet: one hour
    EXPECT_EQ(Caption(*form, Of(Name::Command4)), "0:00");

    EXPECT_EQ(Caption(*form, Command3(0)), Q(u"１２"));
    EXPECT_EQ(Caption(*form, Command3(1)), Q(u"　９"));
    EXPECT_EQ(BackColor(*form, Command3(0)), ColorReady);
    EXPECT_EQ(BackColor(*form, Command3(1)), ColorReady);

    EXPECT_TRUE(Shown(*form, Of(Name::Shape1)));
    EXPECT_FALSE(Shown(*form, Of(Name::Line5)));
    EXPECT_FALSE(Shown(*form, Of(Name::Line6)));

    for (int i = 0; i < kRangeCount; ++i) EXPECT_EQ(Checked(*form, Option1(i)), i == 0) << i;
    EXPECT_FALSE(Checked(*form, Of(Name::Check1)));
    EXPECT_EQ(form->focusWidget(), form->Control(Of(Name::Command1)));
}

TEST_F(StartUp, CreatesAnEmptyRecordFileInTheProgramFolder) {
    auto form = OpenWindow(folder.Path());
    EXPECT_EQ(ReadBytes(RecordFile()), std::vector<std::uint8_t>{});
    EXPECT_EQ(form->State().bestSeconds, kNoRecordSeconds);
}

TEST_F(StartUp, ClosingOutsideAGameClosesTheWindowAndTheProgramGoesOn) {
    auto form = OpenWindow(folder.Path());
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadBytes(RecordFile()), std::vector<std::uint8_t>{});
}

// An environment variable set or unset for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A record beside the program that is not the game's to write (it has a
// second name): its best time shows, and the file is never changed. With a
// per-user folder the game goes on there, from a copy.
TEST_F(StartUp, ARecordThatCannotBeWrittenIsShownAndLeftAsItIs) {
    for (bool perUser : {false, true}) {
        SCOPED_TRACE(perUser ? "per-user folder" : "none");
        TempFolder program;
        TempFolder home;
        const std::vector<std::uint8_t> record = RecordOf("2024/05/01", 95);
        WriteBytes(program.Path() / "second-name", record);
        std::filesystem::create_hard_link(program.Path() / "second-name", RecordPath(program.Path()));
        ScopedEnv xdg("XDG_DATA_HOME", perUser ? std::optional(home.Path().string()) : std::nullopt);
        ScopedEnv homeVar("HOME", std::nullopt);

        auto form = OpenWindow(program.Path());
        const auto userFile = home.Path() / "suujinomori" / "48216.rnk";
        if (perUser) {
            // A file with a second name may not be the user's own to copy:
            // the new per-user file starts empty and takes the writes.
            EXPECT_EQ(Caption(*form, Of(Name::jikan)), "0:00");
            EXPECT_EQ(ReadBytes(userFile), std::vector<std::uint8_t>{});
        } else {
            EXPECT_EQ(Caption(*form, Of(Name::jikan)), "1:35");
            EXPECT_EQ(Caption(*form, Of(Name::namae)), "2024/05/01");
            EXPECT_FALSE(std::filesystem::exists(home.Path() / "suujinomori"));
        }
        form.reset();
        EXPECT_EQ(ReadBytes(RecordPath(program.Path())), record);
    }
}

// The points that scripts and benchmarks click or probe come from the
// design table (tools/design_point): they are where the window itself takes
// each control's click.
TEST_F(StartUp, TheDesignTablesAimPointsAreTheWindowsOwn) {
    auto form = OpenWindow(folder.Path());
    Click(*form, Of(Name::Check1));  // the record panel's controls in the window too
    int aimed = 0;
    for (const layout::ControlSpec& spec : layout::Controls()) {
        if (spec.kind != layout::Kind::PushButton && spec.kind != layout::Kind::OptionButton &&
            spec.kind != layout::Kind::CheckBox) {
            continue;
        }
        const layout::Point p = layout::AimPointOf(spec.id);
        EXPECT_EQ(QPoint(p.x, p.y), AimPoint(*form, spec.id)) << static_cast<int>(spec.id.name) << "/" << spec.id.index;
        ++aimed;
    }
    EXPECT_GT(aimed, 0);
}

// Where Qt draws the title bar itself, it draws it with the first frame and
// not again for an icon that comes later: the window has its icon by then.
TEST(WindowIcon, IsSetBeforeTheFirstFrame) {
    QGuiApplication::setWindowIcon(QIcon());  // as a new program starts
    TempFolder folder;
    Form1 form(folder.Path());
    std::optional<bool> iconAtFirstPaint;
    EventSpy spy(form, QEvent::Paint, [&] {
        if (!iconAtFirstPaint) iconAtFirstPaint = !form.windowHandle()->icon().isNull();
    });
    ShowWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(50);
    ASSERT_TRUE(iconAtFirstPaint.has_value());
    EXPECT_TRUE(*iconAtFirstPaint);
}

// The icon built into the program is its PNGs, size by size.
TEST(WindowIcon, IsTheInstalledPictureAtEachTitleBarSize) {
    UseWindowIcon();
    const QIcon icon = QGuiApplication::windowIcon();
    for (const int size : {16, 32}) {
        const QString png = QStringLiteral(DRILL_ICON_DIR "/%1/").arg(size) +
                            QString::fromLatin1(install::kAppId) + QStringLiteral(".png");
        // Compared premultiplied, as a pixmap holds them.
        const QImage expected = QImage(png).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(expected.isNull()) << png.toStdString();
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  expected)
            << size;
    }
}

}  // namespace
}  // namespace drill::gui
