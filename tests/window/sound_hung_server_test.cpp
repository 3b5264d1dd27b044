// The game under a sound server that accepts the connection and never
// answers: the window never waits for it. Start shows the first question at
// once after a click made just after the first frame, while the output's
// first connection hangs, and again half a minute later, once libpulse has
// given up on that connection and the output has made a new one.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/texts.h"
#include "tests/support/hung_sound_server.h"
#include "tests/window/gui_child.h"
#include "tests/window/gui_harness.h"
#include "window/window_program.h"

namespace drill::gui {
namespace {

// Far from both what a wait for the server costs (0.5 s and more) and what
// the window needs without one (about 0.1 s): it tells blocking from not,
// even on a loaded machine.
constexpr qint64 kQuestionShownWithinMs = 300;
// The click comes this long after the first frame: after the output has
// been loaded (0.1 s after the frame), while its connection still hangs.
constexpr qint64 kClickAfterFrameMs = 150;
constexpr qint64 kClickWithinFrameMs = 200;
// libpulse gives up on an unanswered handshake after 30 s.
constexpr qint64 kSecondStartMs = 31'000;

// When a widget first paints after a moment, and what it showed: here, when
// the question label first paints question (1).
class PaintWatch final : public QObject {
public:
    PaintWatch(QWidget& widget, const QElapsedTimer& clock) : widget_(widget), clock_(clock) {
        widget_.installEventFilter(this);
    }
    ~PaintWatch() override { widget_.removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // Only paints showing this text count, from now on.
    void Expect(std::optional<QString> text) {
        text_ = std::move(text);
        paintedAt_.reset();
    }
    std::optional<qint64> PaintedAt() const { return paintedAt_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Paint && !paintedAt_) {
            const auto* label = qobject_cast<const QLabel*>(&widget_);
            if (!text_ || (label != nullptr && label->text() == *text_)) paintedAt_ = clock_.elapsed();
        }
        return false;
    }

private:
    QWidget& widget_;
    const QElapsedTimer& clock_;
    std::optional<QString> text_;
    std::optional<qint64> paintedAt_;
};

void SettleUntil(const QElapsedTimer& clock, qint64 ms) {
    while (clock.elapsed() < ms) Settle(static_cast<int>(std::min<qint64>(50, ms - clock.elapsed())));
}

class HungServer : public WindowTest {
protected:
    void SetUp() override {
        // The server is looked for in the runtime folder only: no address
        // from the environment or from the X display.
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        ::unsetenv("PULSE_SERVER");
        ::unsetenv("DISPLAY");
        server = std::make_unique<testing::HungSoundServer>(runtime.Path());
    }

    TempFolder runtime;
    std::unique_ptr<testing::HungSoundServer> server;
};

TEST_F(HungServer, StartShowsTheFirstQuestionAtOnceNowAndAfterTheConnectionIsReplaced) {
    WorkingDirectory withCues(RunFolder());
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<Form1>(folder.Path());
    PaintWatch frame(*form, clock);
    auto* label = form->Control(Of(Name::Label12));
    ASSERT_NE(label, nullptr);
    PaintWatch question(*label, clock);
    question.Expect(Q(texts::kQuestionOpen) + QStringLiteral(" 1") + Q(texts::kQuestionClose));
    ShowWindow(*form);
    while (!frame.PaintedAt() && clock.elapsed() < 10'000) Settle(1);
    ASSERT_TRUE(frame.PaintedAt()) << "the window never painted";
    const qint64 firstFrame = *frame.PaintedAt();

    ScriptedChild child(*form);
    for (const qint64 clickAt : {kClickAfterFrameMs, kSecondStartMs}) {
        SCOPED_TRACE(clickAt);
        SettleUntil(clock, firstFrame + clickAt);
        question.Expect(Q(texts::kQuestionOpen) + QStringLiteral(" 1") + Q(texts::kQuestionClose));
        const qint64 clicked = clock.elapsed();
        if (clickAt == kClickAfterFrameMs) {
            ASSERT_LT(clicked - firstFrame, kClickWithinFrameMs);
        }
        Click(*form, Of(Name::Command1));  // returns when the game is over
        EXPECT_GE(server->Accepted(), 1) << "the output never reached the hung server";
        ASSERT_TRUE(question.PaintedAt()) << "question (1) never painted";
        EXPECT_LT(*question.PaintedAt() - clicked, kQuestionShownWithinMs);
    }
    // The second start came after the first connection had been given up.
    EXPECT_GE(server->Accepted(), 2);
    EXPECT_EQ(child.Questions().size(), 2U * 10U);
}

}  // namespace
}  // namespace drill::gui
