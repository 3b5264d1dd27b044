// The widget-free runtime: day clock, tick counter, random source, date,
// executable folder, per-user data folder, the installed-program check.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "engine/install_layout.h"
#include "engine/runtime.h"
#include "tests/core/record_folder.h"

namespace drill {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A monotonic source that moves only when the test moves it.
struct FakeMonotonic {
    // The start is deliberately not zero: a clock that used the raw reading instead of the time
    // passed since it was built would be about 123 s off.
    nanoseconds now{123'456'789'000};
    DayClock::Monotonic Source() {
        // The function holds a pointer to this object, so the fake has to stay in place for as
        // long as the clock that reads it.
        return [this] { return now; };
    }
};

// The anchor is in seconds since midnight, and the advance is the time that passes before the
// reading.
struct ClockCase {
    double anchor;
    milliseconds advance;
    float expected;
};

// The sum of anchor and advance is taken modulo 86400, over more than one midnight if need be:
// 86399.5 + 86401 = 172800.5, which reads 0.5. The last case wraps through rounding alone, since
// 86399.999 would become 86400 as a float and has to read 0.
TEST(DayClock, ReadingsFollowTheMonotonicSourceAndWrapAtMidnight) {
    const ClockCase cases[] = {
        {100.0, milliseconds(0), 100.0F},
        {100.0, milliseconds(1500), 101.5F},
        {9 * 3600.0, milliseconds(10'250), 32410.25F},
        {86399.0, milliseconds(990), 86399.99F},
        {86399.0, milliseconds(2000), 1.0F},
        {86399.5, milliseconds(86'400'000 + 1000), 0.5F},
        {86399.999, milliseconds(0), 0.0F},  // float32 has no value between 86399.992 and 86400
    };
    for (const auto& c : cases) {
        FakeMonotonic mono;
        // Built before the source moves, so that the anchor belongs to the source's starting
        // value.
        const DayClock clock(c.anchor, mono.Source());
        mono.now += c.advance;
        // The comparison allows four float steps. Near 86400 a step is 1/128 s, so readings there
        // may be off by about 0.03 s.
        EXPECT_FLOAT_EQ(clock.Seconds(), c.expected) << c.anchor << " + " << c.advance.count() << " ms";
    }
}

TEST(DayClock, OnlyTheMonotonicSourceMovesIt) {
    // Anchored once: whatever the wall clock does afterwards (a sync, a
    // daylight-saving change) is never read again.
    FakeMonotonic mono;
    const DayClock clock(3600.0, mono.Source());
    EXPECT_FLOAT_EQ(clock.Seconds(), 3600.0F);
    // A second reading with no time passed gives the same value, so reading doesn't move the
    // clock.
    EXPECT_FLOAT_EQ(clock.Seconds(), 3600.0F);
    mono.now += milliseconds(250);
    EXPECT_FLOAT_EQ(clock.Seconds(), 3600.25F);
    mono.now += milliseconds(750);
    EXPECT_FLOAT_EQ(clock.Seconds(), 3601.0F);
}

// Whole seconds only, so the result can be almost a second behind the real time.
double LocalSecondsOfDayNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

TEST(DayClock, DefaultIsTheLocalTimeOfDay) {
    const DayClock clock;
    const double expected = LocalSecondsOfDayNow();
    const float reading = clock.Seconds();
    EXPECT_GE(reading, 0.0F);
    EXPECT_LT(reading, 86400.0F);
    // Distance round the day, so a reading just across midnight still counts.
    const double d = std::fabs(reading - expected);
    // A reading of 0.2 against an expected 86399 differs by 86398.8, but the other way round by
    // 1.2, and the smaller distance counts. Five seconds leave room for the dropped fraction and a
    // slow machine.
    EXPECT_LT(std::min(d, 86400.0 - d), 5.0);
}

TEST(TickCounter, NeverGoesBack) {
    const TickCounter ticks;
    std::uint32_t last = ticks.Now();
    for (int i = 0; i < 10'000; ++i) {
        const std::uint32_t now = ticks.Now();
        // The unsigned difference read as signed stays right when the 32-bit counter wraps: from
        // 0xFFFFFFFF to 2 is a step of 3. Equal readings pass as a step of 0.
        EXPECT_GE(static_cast<std::int32_t>(now - last), 0);
        last = now;
    }
}

TEST(RandomSource, DrawsFromTheUnitIntervalAndClockSeedsDiffer) {
    RandomSource a;
    RandomSource b;
    a.SeedFromClock();
    b.SeedFromClock();  // a later moment on the steady clock
    bool differ = false;
    for (int i = 0; i < 100; ++i) {
        const double x = a.Next();
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        // One differing pair in a hundred is enough, so a chance match does no harm. Once one is
        // found, b is no longer drawn from.
        differ = differ || x != b.Next();
    }
    EXPECT_TRUE(differ);
}

std::string LocalDate() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d", &local);
    return buf;
}

TEST(TodayShortDate, IsTodaysLocalDateAsYearMonthDay) {
    // The date is taken before and after the call, so a midnight between them doesn't fail the
    // test.
    const std::string before = LocalDate();
    const std::u16string text = TodayShortDate();
    const std::string after = LocalDate();
    const std::string ascii(text.begin(), text.end());
    EXPECT_TRUE(std::regex_match(ascii, std::regex(R"(\d{4}/\d{2}/\d{2})"))) << ascii;
    EXPECT_TRUE(ascii == before || ascii == after) << ascii;
}

TEST(ExecutableFolder, HoldsTheRunningTestBinary) {
    const std::filesystem::path folder = ExecutableFolder();
    EXPECT_TRUE(folder.is_absolute());
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // With an error code, an entry that can't be examined counts as no match instead of
        // throwing. The comparison is by file identity, not by name, and follows the link to the
        // running binary.
        std::error_code ec;
        found = found || std::filesystem::equivalent(entry.path(), "/proc/self/exe", ec);
    }
    EXPECT_TRUE(found) << folder;
}

struct UserFolderCase {
    const char* what;
    std::map<std::string, std::string> env;
    std::optional<std::filesystem::path> folder;
};

// An absolute, non-empty XDG_DATA_HOME wins; otherwise an absolute HOME is used with .local/share
// added; with neither there is no folder.
TEST(PerUserDataFolder, FollowsXdgDataHomeThenHome) {
    const UserFolderCase cases[] = {
        {"XDG_DATA_HOME", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/k"}}, "/x/data/suujinomori"},
        {"HOME when XDG_DATA_HOME is unset", {{"HOME", "/home/k"}}, "/home/k/.local/share/suujinomori"},
        {"HOME when XDG_DATA_HOME is empty", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/k"}},
         "/home/k/.local/share/suujinomori"},
        {"a relative XDG_DATA_HOME is ignored", {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/k"}},
         "/home/k/.local/share/suujinomori"},
        {"neither", {}, std::nullopt},
        {"a relative HOME gives none", {{"HOME", "home"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stands in for getenv, with null for an unset name and an empty string for one set to
        // nothing, so the cases don't depend on the environment the tests run in.
        const auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(PerUserDataFolder(env), c.folder);
    }
}

TEST(IsInstalledProgram, KnowsAnInstallUnderAnyPrefixAndNothingElse) {
    const testing::RecordFolder prefix;
    const std::filesystem::path bin = prefix.Path() / "games";
    std::filesystem::create_directories(bin);
    EXPECT_FALSE(IsInstalledProgram(bin));  // a copied folder, or a build folder
    std::filesystem::create_directories(bin / "oto");
    EXPECT_FALSE(IsInstalledProgram(bin));  // cues beside it make a run folder, not an install
    // This folder is the one thing added between the false above and the true below; the oto
    // beside the program is still there and doesn't prevent the match.
    std::filesystem::create_directories(bin / install::kBinToData / "oto");
    EXPECT_TRUE(IsInstalledProgram(bin));
    // The configured folder is recognised too, though the test creates nothing there.
    EXPECT_TRUE(IsInstalledProgram(install::kBinDir));
}

}  // namespace
}  // namespace drill
