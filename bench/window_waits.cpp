// Measures the real window's two waits, offscreen: the answer wait (up to the
// 10 s limit) and the 1 s pause after each answer. It plays games until it
// has seen a fixed number of each: questions left unanswered until the limit
// passes (whole games of them first), the others answered after a delay.
// The marks' show and hide events tell when a question starts waiting and
// when its verdict shows; getrusage tells the CPU time spent in between.
// Usage: bench_window_waits [LIMIT_WAITS (30)] [PAUSES (200)] [ANSWER_DELAY_MS (500)]
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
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

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto sec = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

struct Mark {
    Clock::time_point wall;
    double cpu = 0;
    static Mark Now() { return {Clock::now(), CpuSeconds()}; }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One measured interval: its length and the share of one core it used.
struct Span {
    double ms = 0;
    double cpuPercent = 0;
};
Span Between(const Mark& a, const Mark& b) {
    const double ms = Ms(b.wall - a.wall);
    return {ms, ms > 0 ? 100.0 * (b.cpu - a.cpu) * 1000.0 / ms : 0};
}

// Watches the marks: a question begins its wait when the marks are hidden,
// its verdict shows when a mark is shown.
class Observer : public QObject {
public:
    Observer(drill::Form1& form, int unanswered, int answerDelayMs)
        : form_(form), unanswered_(unanswered), answerDelayMs_(answerDelayMs) {
        for (const Name n : {Name::Shape1, Name::Line5, Name::Line6}) {
            form_.Control(drill::Of(n))->installEventFilter(this);
        }
    }

    std::vector<Mark> starts, verdicts;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        (void)watched;
        if (e->type() == QEvent::Hide && starts.size() == verdicts.size()) {
            starts.push_back(Mark::Now());
            if (static_cast<int>(starts.size()) > unanswered_) ScheduleAnswer();
        } else if (e->type() == QEvent::Show && verdicts.size() + 1 == starts.size()) {
            verdicts.push_back(Mark::Now());
        }
        return false;
    }

private:
    void ScheduleAnswer() {
        QTimer::singleShot(answerDelayMs_, Qt::PreciseTimer, this,
                           [this] { drill::bench::ClickTheBiggerNumber(form_); });
    }

    drill::Form1& form_;
    int unanswered_;
    int answerDelayMs_;
};

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// What the waits of the games played so far measured.
struct Figures {
    std::vector<double> limitLate, limitCpu, answerCpu, pauseLate, pauseCpu;
    double gameMs = 0;
    double gameCpuSeconds = 0;
};

// Plays one game with its first `unanswered` questions left to the limit.
bool PlayGame(drill::Form1& form, int unanswered, int answerDelayMs, Figures& f) {
    Observer watch(form, unanswered, answerDelayMs);
    const Mark gameStart = Mark::Now();
    drill::bench::ClickControl(form, drill::Of(Name::Command1));
    const Mark gameEnd = Mark::Now();
    const std::size_t n = watch.verdicts.size();
    if (n != static_cast<std::size_t>(drill::kQuestionCount) || watch.starts.size() != n) {
        std::printf("the game did not run its %d questions (%zu verdicts)\n", drill::kQuestionCount, n);
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Span wait = Between(watch.starts[i], watch.verdicts[i]);
        if (static_cast<int>(i) < unanswered) {
            f.limitLate.push_back(wait.ms - drill::kAnswerLimitSeconds * 1000.0);
            f.limitCpu.push_back(wait.cpuPercent);
        } else {
            f.answerCpu.push_back(wait.cpuPercent);
        }
        const Mark& pauseEnd = i + 1 < n ? watch.starts[i + 1] : gameEnd;
        const Span pause = Between(watch.verdicts[i], pauseEnd);
        f.pauseLate.push_back(pause.ms - drill::kPauseAfterAnswerMs);
        f.pauseCpu.push_back(pause.cpuPercent);
    }
    f.gameMs += Ms(gameEnd.wall - gameStart.wall);
    f.gameCpuSeconds += gameEnd.cpu - gameStart.cpu;
    return true;
}

void Print(const Figures& f, int answerDelayMs, double stepMs) {
    const auto minus = [](std::vector<double> v, double d) {
        for (double& x : v) x -= d;
        return v;
    };
    const int minuteOfDay = static_cast<int>(drill::DayClock().Seconds()) / 60;
    std::printf("window waits, offscreen, local time %02d:%02d: %zu answer waits to the limit, "
                "%zu pauses, the other answers after %d ms\n",
                minuteOfDay / 60, minuteOfDay % 60, f.limitLate.size(), f.pauseLate.size(), answerDelayMs);
    std::printf("CPU use, %% of one core (goal <= 1 %%):\n");
    std::printf("  answer wait to the limit   mean %.2f %%  max %.2f %%  (%zu waits)\n",
                Mean(f.limitCpu), Max(f.limitCpu), f.limitCpu.size());
    std::printf("  answer wait, answered      mean %.2f %%  max %.2f %%  (%zu waits)\n",
                Mean(f.answerCpu), Max(f.answerCpu), f.answerCpu.size());
    std::printf("  pause after an answer      mean %.2f %%  max %.2f %%  (%zu pauses)\n",
                Mean(f.pauseCpu), Max(f.pauseCpu), f.pauseCpu.size());
    std::printf("  all games (%.1f s)          %.2f %%\n", f.gameMs / 1000.0,
                f.gameMs > 0 ? 100.0 * f.gameCpuSeconds * 1000.0 / f.gameMs : 0.0);
    std::printf("Lateness (goal <= 5 ms beyond the float32 clock's step, now %.1f ms):\n", stepMs);
    std::printf("  10 s limit ends   p50 %+.2f ms  p99 %+.2f ms  max %+.2f ms;  beyond the step: "
                "p50 %+.2f ms  p99 %+.2f ms\n",
                Percentile(f.limitLate, 0.5), Percentile(f.limitLate, 0.99), Max(f.limitLate),
                Percentile(minus(f.limitLate, stepMs), 0.5), Percentile(minus(f.limitLate, stepMs), 0.99));
    std::printf("  1 s pause ends    p50 %+.2f ms  p99 %+.2f ms  max %+.2f ms  (1 ms tick counter; "
                "includes the cue's start)\n",
                Percentile(f.pauseLate, 0.5), Percentile(f.pauseLate, 0.99), Max(f.pauseLate));
}

}  // namespace

int main(int argc, char* argv[]) {
    drill::WindowProgram program(argc, argv);
    const int limitWaits = argc > 1 ? std::atoi(argv[1]) : 30;
    const int pauses = argc > 2 ? std::atoi(argv[2]) : 200;
    const int answerDelayMs = argc > 3 ? std::atoi(argv[3]) : 500;

    drill::bench::BenchWindow window;
    if (!window.Ready()) return 1;
    drill::Form1& form = window.Form();
    int rc = 0;
    {
        Figures f;
        while (rc == 0 && (static_cast<int>(f.limitLate.size()) < limitWaits ||
                           static_cast<int>(f.pauseLate.size()) < pauses)) {
            const int unanswered =
                std::clamp(limitWaits - static_cast<int>(f.limitLate.size()), 0, drill::kQuestionCount);
            if (!PlayGame(form, unanswered, answerDelayMs, f)) rc = 1;
        }
        if (rc == 0) Print(f, answerDelayMs, drill::bench::ClockStepMs());
    }
    return rc;
}
