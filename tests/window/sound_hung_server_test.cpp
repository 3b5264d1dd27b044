// The game under a sound server that accepts the connection and never
// answers: the window never waits for it. Start shows the first question at
// once after a click made just after the first frame, while the output's
// first connection hangs, and again half a minute later, once libpulse has
// given up on that connection and the output has made a new one. And once
// a real server takes the hung one's place, the cues play again.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/texts.h"
#include "tests/support/hung_sound_server.h"
#include "tests/window/gui_child.h"
#include "tests/window/gui_harness.h"
#include "window/sound_cues.h"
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
class PaintWatch {
public:
    PaintWatch(QWidget& widget, const QElapsedTimer& clock)
        : spy_(widget, QEvent::Paint, [this, &widget, &clock] {
              if (paintedAt_) return;
              const auto* label = qobject_cast<const QLabel*>(&widget);
              if (!text_ || (label != nullptr && label->text() == *text_)) paintedAt_ = clock.elapsed();
          }) {}

    // Only paints showing this text count, from now on.
    void Expect(std::optional<QString> text) {
        text_ = std::move(text);
        paintedAt_.reset();
    }
    std::optional<qint64> PaintedAt() const { return paintedAt_; }

private:
    std::optional<QString> text_;
    std::optional<qint64> paintedAt_;
    EventSpy spy_;  // last: what it calls reads the members above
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

    void TearDown() override {
        if (realServer.state() == QProcess::NotRunning) return;
        realServer.terminate();
        if (!realServer.waitForFinished(5000)) realServer.kill();
        realServer.waitForFinished(5000);
    }

    // A PulseAudio server with a null sink, at the hung one's address;
    // false when none could be started.
    bool StartRealServer() {
        const auto config = runtime.Path() / "server.pa";
        std::ofstream(config) << "load-module module-null-sink sink_name=nullsink rate=44100\n"
                                 "set-default-sink nullsink\n"
                                 "load-module module-native-protocol-unix\n";
        // PulseAudio keeps its cookie and configuration in HOME: one of its
        // own, never the caller's (a buildd's is /nonexistent).
        const auto home = runtime.Path() / "server-home";
        std::filesystem::create_directory(home);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
        realServer.setProcessEnvironment(environment);
        realServer.start(QStringLiteral("pulseaudio"),
                         {QStringLiteral("-n"), QStringLiteral("-F"), QString::fromStdString(config.string()),
                          QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--daemonize=no"),
                          QStringLiteral("--disallow-exit"), QStringLiteral("--log-target=stderr")});
        if (!realServer.waitForStarted(5000)) return false;
        for (int i = 0; i < kServerWaitTries; ++i) {
            if (Pactl({QStringLiteral("info")})) return true;
            Settle(100);
        }
        return false;
    }

    // Runs pactl against the server of the runtime folder; its output, or
    // nothing when it failed.
    static std::optional<QString> Pactl(const QStringList& args) {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), args);
        if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0) return std::nullopt;
        return QString::fromLocal8Bit(pactl.readAllStandardOutput());
    }

    static constexpr int kServerWaitTries = 50;

    TempFolder runtime;
    std::unique_ptr<testing::HungSoundServer> server;
    QProcess realServer;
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

// What became of each cue once the hung server has gone and a real one has
// taken its address: the first cue finds no connection ready and is
// dropped, asking for a new one; the cue after it plays on the new server.
TEST_F(HungServer, ARealServerInItsPlaceTakesTheCuesAfterTheFirst) {
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        GTEST_SKIP() << "pulseaudio and pactl are needed (scripts/install-deps.sh tests sound-server)";
    }
    WorkingDirectory withCues(RunFolder());
    SoundCues sound;
    sound.LoadOutput();
    for (int i = 0; i < 100 && server->Accepted() == 0; ++i) Settle(50);
    ASSERT_EQ(server->Accepted(), 1) << "the output never reached the hung server";
    // The first cue waits for the first connection, which never comes.
    sound.PlayCue(CueStart);
    EXPECT_EQ(sound.LastOutcome(), CueOutcome::Sounding);
    Settle(1000);

    server->Close();
    ASSERT_TRUE(StartRealServer()) << "the PulseAudio server did not start";
    struct Step {
        CueOutcome outcome;
        bool onTheServer;
    };
    for (const Step& step : {Step{CueOutcome::Unheard, false}, Step{CueOutcome::Sounding, true}}) {
        sound.PlayCue(CueWrong);
        EXPECT_EQ(sound.LastOutcome(), step.outcome);
        // Well within the cue's 0.58 s.
        Settle(150);
        const std::optional<QString> inputs = Pactl({QStringLiteral("list"), QStringLiteral("short"),
                                                     QStringLiteral("sink-inputs")});
        ASSERT_TRUE(inputs.has_value());
        EXPECT_EQ(!inputs->trimmed().isEmpty(), step.onTheServer) << inputs->toStdString();
        Settle(1500);
    }
}

}  // namespace
}  // namespace drill::gui
