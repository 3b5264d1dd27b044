// Plays many whole games through the test double, with a random range per
// game and random right, wrong and missing answers, and times them; then
// times the question generator alone. Prints figures; asserts nothing.
//   bench_games [games] [draws per range]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/game_constants.h"
#include "engine/question_generator.h"
#include "game/startup.h"
#include "tests/support/scripted_player.h"

namespace {

using drill::testing::Move;
using drill::testing::Reply;
using drill::testing::ScriptedPlayer;
using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

struct GameFigures {
    double totalUs = 0;   // fake, start-up and game
    double gameUs = 0;    // the click of Command1 alone
    long long questions = 0;
    long long passes = 0;
    long long perfect = 0;
    double virtualSeconds = 0;
};

// Every random choice comes from the one rng, passed by reference, so the games form a single
// sequence: one draw more or less shifts all the games after it. State and player are built afresh
// for each game, so their counts hold that game alone when they are added to the totals.
GameFigures PlayGames(int games, std::mt19937_64& rng) {
    std::uniform_int_distribution<int> range(0, drill::kRangeCount - 1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> delay(300.0, 9500.0);
    GameFigures f;
    for (int g = 0; g < games; ++g) {
        const Clock::time_point t0 = Clock::now();
        drill::DrillState state;
        ScriptedPlayer io(state);  // its program folder does not exist: no file I/O
        io.SeedFallback(rng());
        drill::StartUp(state, io);
        io.Click(drill::Option1(range(rng)));
        // The moves are queued before Command1 is clicked, because that click plays the game
        // through and leaves no later chance to add them.
        for (int q = 0; q < drill::kQuestionCount; ++q) {
            const double u = unit(rng);
            // One draw splits three ways: 0.80 is a wrong answer and 0.95 none at all, which makes
            // about 75 % right, 17 % wrong and 8 % missing.
            const Reply reply = u < 0.75 ? Reply::Right : u < 0.92 ? Reply::Wrong : Reply::None;
            io.moves.push_back({reply, delay(rng)});
        }
        const Clock::time_point g0 = Clock::now();
        io.Click(drill::Of(drill::Name::Command1));
        f.gameUs += MicrosSince(g0);
        // t0 was taken before the state was built, so this total contains the game time just added
        // above as well as the set-up.
        f.totalUs += MicrosSince(t0);
        f.questions += static_cast<long long>(io.questions.size());
        f.passes += static_cast<long long>(io.passWaits.size());
        f.perfect += state.correctCount == drill::kQuestionCount ? 1 : 0;
        f.virtualSeconds += io.NowMs() / 1000.0;
    }
    return f;
}

// DrawQuestion alone, range by range, on one fake.
void TimeDrawQuestion(int drawsPerRange) {
    drill::DrillState state;
    ScriptedPlayer io(state);
    // Indexed by the same k that selects the option, so the order here must follow the option
    // buttons.
    static constexpr const char* kRangeNames[] = {"up to 20", "up to 100", "three-digit", "four-digit",
                                                  "up to 5", "up to 10"};
    double totalUs = 0;
    long long checksum = 0;
    for (int k = 0; k < drill::kRangeCount; ++k) {
        // Selects option k and clears the others, which the previous round left set, so that
        // exactly one range is in force for the draws timed next.
        for (int i = 0; i < drill::kRangeCount; ++i) io.View(drill::Option1(i)).selected = (i == k);
        double rangeUs = 0;
        constexpr int kBatch = 10'000;  // the fake's log is cleared between batches, untimed
        for (int done = 0; done < drawsPerRange; done += kBatch) {
            const Clock::time_point t0 = Clock::now();
            for (int i = 0; i < kBatch; ++i) {
                const drill::NumberPair p = drill::DrawQuestion(state, io);
                // Uses a result of each draw, and the sum is printed at the end, so that the
                // compiler can't drop the timed work as unused.
                checksum += p.a + state.correctButton;
            }
            rangeUs += MicrosSince(t0);
            io.log.clear();
        }
        totalUs += rangeUs;
        std::printf("  DrawQuestion, %-11s %8.3f us per draw\n", kRangeNames[k], rangeUs / drawsPerRange);
    }
    std::printf("  DrawQuestion, all ranges  %8.3f us per draw (%d draws, checksum %lld)\n",
                totalUs / (static_cast<double>(drawsPerRange) * drill::kRangeCount),
                drawsPerRange * drill::kRangeCount, checksum);
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 20'000;
    const int draws = argc > 2 ? std::atoi(argv[2]) : 200'000;
    // A fixed seed repeats the same random sequence on every run, so that timings taken before and
    // after a change compare the same games.
    std::mt19937_64 rng(20261222);

    const GameFigures f = PlayGames(games, rng);
    std::printf("%d games, %lld questions, %lld perfect, %.0f virtual hours played\n", games, f.questions,
                f.perfect, f.virtualSeconds / 3600.0);
    std::printf("  per game, with fake and start-up  %9.2f us\n", f.totalUs / games);
    std::printf("  per game, RunGame alone           %9.2f us\n", f.gameUs / games);
    std::printf("  per question drawn (RunGame)      %9.2f us\n", f.gameUs / static_cast<double>(f.questions));
    std::printf("  event passes per question         %9.2f (timer ticks every %d ms included)\n",
                static_cast<double>(f.passes) / static_cast<double>(f.questions), drill::kStopwatchMs);
    TimeDrawQuestion(draws);
    return 0;
}
