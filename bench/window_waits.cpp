// Measures the real window's two waits, offscreen: the answer wait (up to the
// 10 s limit) and the 1 s pause after each answer. It plays one game: the
// first questions are left unanswered until the limit passes, the others are
// answered after a delay. The marks' show and hide events tell when a
// question starts waiting and when its verdict shows; getrusage tells the
// CPU time spent in between.
#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/game_constants.h"
#include "engine/runtime.h"
#include "window/app_setup.h"
#include "window/form1.h"

namespace {

using Clock = std::chrono::steady_clock;
using drill::ControlId;
using drill::Name;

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

int NumberOn(const QString& caption) {
    int n = 0;
    for (const QChar c : caption) {
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) n = n * 10 + (c.unicode() - 0xFF10);
    }
    return n;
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
        QTimer::singleShot(answerDelayMs_, Qt::PreciseTimer, this, [this] {
            const int a = NumberOn(Text(drill::Command3(0)));
            const int b = NumberOn(Text(drill::Command3(1)));
            QWidget* button = form_.Control(drill::Command3(a > b ? 0 : 1));
            QTest::mouseClick(form_.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              button->mapTo(&form_, button->rect().center()));
        });
    }
    QString Text(ControlId id) const { return qobject_cast<QPushButton*>(form_.Control(id))->text(); }

    drill::Form1& form_;
    int unanswered_;
    int answerDelayMs_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// The step of the float32 time of day now, in milliseconds.
double ClockStepMs() {
    const float now = drill::DayClock().Seconds();
    return (std::nextafter(now, 1e9F) - now) * 1000.0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    drill::PrepareApplication();
    const int unanswered = argc > 1 ? std::atoi(argv[1]) : 3;
    const int answerDelayMs = argc > 2 ? std::atoi(argv[2]) : 2000;

    char folderName[] = "/tmp/drill-bench-XXXXXX";
    if (mkdtemp(folderName) == nullptr) return 1;
    const std::filesystem::path folder = folderName;
    int rc = 0;
    {
        drill::Form1 form(folder);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return 1;
        Observer watch(form, unanswered, answerDelayMs);
        QWidget* start = form.Control(drill::Of(Name::Command1));
        const Mark gameStart = Mark::Now();
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          start->mapTo(&form, start->rect().center()));
        const Mark gameEnd = Mark::Now();
        const double stepMs = ClockStepMs();

        const std::size_t n = watch.verdicts.size();
        if (n != static_cast<std::size_t>(drill::kQuestionCount) || watch.starts.size() != n) {
            std::printf("the game did not run its %d questions (%zu verdicts)\n", drill::kQuestionCount, n);
            rc = 1;
        } else {
            std::vector<double> timeoutLate, timeoutCpu, answerCpu, pauseLate, pauseCpu;
            for (std::size_t i = 0; i < n; ++i) {
                const Span wait = Between(watch.starts[i], watch.verdicts[i]);
                if (static_cast<int>(i) < unanswered) {
                    timeoutLate.push_back(wait.ms - drill::kAnswerLimitSeconds * 1000.0);
                    timeoutCpu.push_back(wait.cpuPercent);
                } else {
                    answerCpu.push_back(wait.cpuPercent);
                }
                const Mark& pauseEnd = i + 1 < n ? watch.starts[i + 1] : gameEnd;
                const Span pause = Between(watch.verdicts[i], pauseEnd);
                pauseLate.push_back(pause.ms - drill::kPauseAfterAnswerMs);
                pauseCpu.push_back(pause.cpuPercent);
            }
            const Span game = Between(gameStart, gameEnd);
            const int minuteOfDay = static_cast<int>(drill::DayClock().Seconds()) / 60;
            std::printf("window waits, offscreen, local time %02d:%02d: %d questions left to the limit, "
                        "the others answered after %d ms\n",
                        minuteOfDay / 60, minuteOfDay % 60, unanswered, answerDelayMs);
            std::printf("CPU use, %% of one core (goal <= 1 %%):\n");
            std::printf("  answer wait to the limit   mean %.2f %%  max %.2f %%  (%zu waits)\n",
                        Mean(timeoutCpu), Max(timeoutCpu), timeoutCpu.size());
            std::printf("  answer wait, answered      mean %.2f %%  max %.2f %%  (%zu waits)\n",
                        Mean(answerCpu), Max(answerCpu), answerCpu.size());
            std::printf("  pause after an answer      mean %.2f %%  max %.2f %%  (%zu pauses)\n",
                        Mean(pauseCpu), Max(pauseCpu), pauseCpu.size());
            std::printf("  whole game (%.1f s)         %.2f %%\n", game.ms / 1000.0, game.cpuPercent);
            std::printf("Lateness (goal <= 5 ms beyond the float32 clock's step, now %.1f ms):\n", stepMs);
            std::printf("  10 s limit ends   median %+.2f ms  max %+.2f ms  beyond the step: max %+.2f ms\n",
                        Median(timeoutLate), Max(timeoutLate), Max(timeoutLate) - stepMs);
            std::printf("  1 s pause ends    median %+.2f ms  max %+.2f ms  (1 ms tick counter; includes the cue's start)\n",
                        Median(pauseLate), Max(pauseLate));
        }
    }
    std::filesystem::remove_all(folder);
    return rc;
}
