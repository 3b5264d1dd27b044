// The real window, offscreen, under a sound server that accepts the
// connection and never answers (tests/support/hung_sound_server.cpp): how
// long Start takes to show question (1), and how long each pause after an
// answer lasts, for games started at given moments after the first frame.
// libpulse gives up on the unanswered connection after 30 s, so a start
// after that meets the output's next connection.
// Usage (from the run folder, so that the cues are found):
//   bench_hung_server [START_MS...]   (150 31000 by default)
// A benchmark, not a test: it prints and asserts nothing.
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/window_player.h"
#include "engine/game_constants.h"
#include "engine/texts.h"
#include "tests/support/hung_sound_server.h"
#include "window/form1.h"
#include "window/widget_ops.h"
#include "window/window_program.h"

namespace {

using drill::Name;
using drill::Of;

constexpr int kAnswerDelayMs = 300;

// Watches the window: its first paint, question (1) painting, each
// question's start (the marks hidden) and verdict (a mark shown).
class Watch final : public QObject {
public:
    Watch(drill::Form1& form, const QElapsedTimer& clock) : form_(form), clock_(clock) {
        form_.installEventFilter(this);
        form_.Control(Of(Name::Label12))->installEventFilter(this);
        for (const Name n : {Name::Shape1, Name::Line5, Name::Line6}) form_.Control(Of(n))->installEventFilter(this);
    }

    std::optional<qint64> frame, firstQuestion;
    std::vector<qint64> starts, verdicts;
    QString firstLabel;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == &form_) {
            if (e->type() == QEvent::Paint && !frame) frame = clock_.elapsed();
            return false;
        }
        if (watched == form_.Control(Of(Name::Label12))) {
            const auto* label = qobject_cast<QLabel*>(form_.Control(Of(Name::Label12)));
            if (e->type() == QEvent::Paint && !firstQuestion && label->text() == firstLabel)
                firstQuestion = clock_.elapsed();
            return false;
        }
        if (e->type() == QEvent::Hide && starts.size() == verdicts.size()) {
            starts.push_back(clock_.elapsed());
            QTimer::singleShot(kAnswerDelayMs, Qt::PreciseTimer, this,
                               [this] { drill::bench::ClickTheBiggerNumber(form_); });
        } else if (e->type() == QEvent::Show && verdicts.size() + 1 == starts.size()) {
            verdicts.push_back(clock_.elapsed());
        }
        return false;
    }

private:
    drill::Form1& form_;
    const QElapsedTimer& clock_;
};

void RunEventsUntil(const QElapsedTimer& clock, qint64 ms) {
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<qint64> startAt;
    for (int i = 1; i < argc; ++i) startAt.push_back(std::atoll(argv[i]));
    if (startAt.empty()) startAt = {150, 31'000};

    std::string runtime = (std::filesystem::temp_directory_path() / "drill-hung-XXXXXX").string();
    std::string program = (std::filesystem::temp_directory_path() / "drill-hung-game-XXXXXX").string();
    if (mkdtemp(runtime.data()) == nullptr || mkdtemp(program.data()) == nullptr) return 1;
    // The server is looked for in the runtime folder only.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("PULSE_SERVER");
    unsetenv("DISPLAY");
    drill::testing::HungSoundServer server(runtime);

    drill::WindowProgram app(argc, argv);
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<drill::Form1>(program);
    Watch watch(*form, clock);
    watch.firstLabel = drill::ToQString(drill::texts::kQuestionOpen) + QStringLiteral(" 1") +
                       drill::ToQString(drill::texts::kQuestionClose);
    drill::ShowWindow(*form);
    while (!watch.frame && clock.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!watch.frame) return 1;
    std::printf("first frame at %lld ms\n", static_cast<long long>(*watch.frame));

    for (const qint64 at : startAt) {
        RunEventsUntil(clock, *watch.frame + at);
        watch.firstQuestion.reset();
        watch.starts.clear();
        watch.verdicts.clear();
        const qint64 clicked = clock.elapsed();
        drill::bench::ClickControl(*form, Of(Name::Command1));  // the whole game
        std::vector<double> pauses;
        for (std::size_t i = 0; i + 1 < watch.starts.size() && i < watch.verdicts.size(); ++i)
            pauses.push_back(static_cast<double>(watch.starts[i + 1] - watch.verdicts[i]));
        std::sort(pauses.begin(), pauses.end());
        const double median = pauses.empty() ? 0 : pauses[pauses.size() / 2];
        std::printf("start at frame + %lld ms: question (1) %lld ms after the click; pauses after an answer "
                    "(of %d ms) over %zu: median %.0f ms, longest %.0f ms; connections to the server so far %d\n",
                    static_cast<long long>(clicked - *watch.frame),
                    watch.firstQuestion ? static_cast<long long>(*watch.firstQuestion - clicked) : -1LL,
                    drill::kPauseAfterAnswerMs, pauses.size(), median, pauses.empty() ? 0 : pauses.back(),
                    server.Accepted());
        std::fflush(stdout);
    }
    std::filesystem::remove_all(program);
    std::fflush(stdout);
    _exit(0);
}
