// Plays the cues in the order given on the command line, for the test that
// records what a real sound server hears. Steps:
//   Start | Right | Wrong | Perfect | TryAgain   play that cue
//   stop                                         StopSound
//   <milliseconds>                               let time pass, events running
// After each cue it prints the cue and what became of it, e.g. "Start Sounding".
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <array>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "window/sound_cues.h"

namespace {

struct NamedCue {
    std::string_view name;
    drill::Cue cue;
};
constexpr std::array<NamedCue, 5> kCues{{{"Start", drill::CueStart},
                                         {"Right", drill::CueRight},
                                         {"Wrong", drill::CueWrong},
                                         {"Perfect", drill::CuePerfect},
                                         {"TryAgain", drill::CueTryAgain}}};

const char* OutcomeName(drill::CueOutcome o) {
    switch (o) {
        case drill::CueOutcome::None: return "None";
        case drill::CueOutcome::Sounding: return "Sounding";
        case drill::CueOutcome::Unheard: return "Unheard";
        case drill::CueOutcome::DroppedBusy: return "DroppedBusy";
        case drill::CueOutcome::DroppedNoFile: return "DroppedNoFile";
    }
    return "?";
}

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    drill::SoundCues sound;
    for (int i = 1; i < argc; ++i) {
        const std::string_view step = argv[i];
        if (step == "stop") {
            sound.StopSound();
            continue;
        }
        bool played = false;
        for (const NamedCue& c : kCues) {
            if (c.name != step) continue;
            sound.PlayCue(c.cue);
            std::printf("%s %s\n", argv[i], OutcomeName(sound.LastOutcome()));
            std::fflush(stdout);
            played = true;
        }
        if (played) continue;
        try {
            RunEventsFor(std::stoi(std::string(step)));
        } catch (const std::exception&) {
            std::fprintf(stderr, "unknown step: %s\n", argv[i]);
            return 2;
        }
    }
    return 0;
}
