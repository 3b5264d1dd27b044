// The stopwatch of the real window, offscreen: the period of its timer
// during a game, and how late the caption shows each new second. The
// caption shows the elapsed time rounded to whole seconds, so second k is
// due when the elapsed time crosses k - 0.5 s; its delay runs from there to
// the first paint of the caption that shows k. The elapsed time is read on
// the game's own clock (the float32 time of day, from the game's start as
// the engine stored it): run near midnight local time (bench/stopwatch.sh
// sets TZ) and its step is a few microseconds.
// Usage: bench_stopwatch [GAMES (2)] [ANSWER_DELAY_MS (2000)]
#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "bench/window_player.h"
#include "engine/game_constants.h"
#include "engine/runtime.h"
#include "window/window_program.h"
#include "window/form1.h"

namespace {

using Clock = std::chrono::steady_clock;
using drill::Name;
using drill::bench::Max;
using drill::bench::Percentile;

constexpr double kHalfSecond = 0.5;

// "m:ss" as seconds; nothing for any other caption.
std::optional<int> SecondsOn(const QString& caption) {
    const auto parts = caption.trimmed().split(u':');
    if (parts.size() != 2) return std::nullopt;
    bool okM = false;
    bool okS = false;
    const int m = parts[0].toInt(&okM);
    const int s = parts[1].toInt(&okS);
    if (!okM || !okS) return std::nullopt;
    return m * 60 + s;
}

// Answers each question after a delay, times the stopwatch's ticks, and
// times each new second's first paint against its due moment.
class StopwatchWatch : public QObject {
public:
    StopwatchWatch(drill::Form1& form, int answerDelayMs) : form_(form), answerDelayMs_(answerDelayMs) {
        form_.Control(drill::Of(Name::Shape1))->installEventFilter(this);
        caption_ = form_.Control(drill::Of(Name::Command4));
        caption_->installEventFilter(this);
        connect(form_.Timer1(), &QTimer::timeout, this, [this] { OnTick(); });
    }

    std::vector<double> periodsMs;
    std::vector<double> captionDelaysMs;

    // A new game: its first tick has no period before it.
    void NewGame() {
        lastTick_.reset();
        shown_.reset();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != caption_ && e->type() == QEvent::Hide && !answerDue_) {
            // The marks hide as a question starts waiting.
            answerDue_ = true;
            QTimer::singleShot(answerDelayMs_, Qt::PreciseTimer, this, [this] {
                answerDue_ = false;
                drill::bench::ClickTheBiggerNumber(form_);
            });
        } else if (watched == caption_ && e->type() == QEvent::Paint) {
            OnCaptionPaint();
        }
        return false;
    }

private:
    void OnTick() {
        const auto now = Clock::now();
        if (lastTick_) {
            periodsMs.push_back(std::chrono::duration<double, std::milli>(now - *lastTick_).count());
        }
        lastTick_ = now;
    }

    void OnCaptionPaint() {
        const auto k = SecondsOn(qobject_cast<QPushButton*>(caption_)->text());
        if (!k || *k == 0 || k == shown_) return;
        const bool next = shown_ && *k == *shown_ + 1;
        shown_ = k;
        if (!next) return;  // the first second seen, or a caption left from a game before
        const double elapsed = static_cast<double>(clock_.Seconds()) - form_.State().gameStart;
        captionDelaysMs.push_back((elapsed - (*k - kHalfSecond)) * 1000.0);
    }

    drill::Form1& form_;
    int answerDelayMs_;
    QWidget* caption_ = nullptr;
    bool answerDue_ = false;
    drill::DayClock clock_;
    std::optional<Clock::time_point> lastTick_;
    std::optional<int> shown_;
};

}  // namespace

int main(int argc, char* argv[]) {
    drill::WindowProgram program(argc, argv);
    const int games = argc > 1 ? std::atoi(argv[1]) : 2;
    const int answerDelayMs = argc > 2 ? std::atoi(argv[2]) : 2000;

    drill::bench::BenchWindow window;
    if (!window.Ready()) return 1;
    drill::Form1& form = window.Form();
    {
        StopwatchWatch watch(form, answerDelayMs);
        for (int g = 0; g < games; ++g) {
            watch.NewGame();
            drill::bench::ClickControl(form, drill::Of(Name::Command1));
        }
        std::printf("stopwatch, offscreen: %d games, each answer after %d ms; clock step %.3f ms\n",
                    games, answerDelayMs, drill::bench::ClockStepMs());
        std::printf("  tick period      median %.1f ms  p99 %.1f ms  (goal %d +- 20 ms; %zu periods)\n",
                    Percentile(watch.periodsMs, 0.5), Percentile(watch.periodsMs, 0.99),
                    drill::kStopwatchMs, watch.periodsMs.size());
        std::printf("  caption delay    median %.1f ms  worst %.1f ms  (from the rounding boundary to "
                    "the paint of the new second; %zu seconds)\n",
                    Percentile(watch.captionDelaysMs, 0.5), Max(watch.captionDelaysMs),
                    watch.captionDelaysMs.size());
    }
    return 0;
}
