/*
 * Reads the system clock, a monotonic clock, the environment and the file system, and hands the
 * results to callers as plain values. The local time of day anchors DayClock once and helps to
 * seed RandomSource; after that DayClock adds only monotonic time, so the two sources meet just at
 * construction. The path lookups keep no state and report failure through an empty optional or a
 * fallback path, since they use the error_code overloads.
 */
#include "engine/runtime.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/time_units.h"
#include "engine/install_layout.h"

namespace drill {

namespace {

using std::chrono::duration;
using std::chrono::duration_cast;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;
using std::chrono::system_clock;

std::tm LocalTime(system_clock::time_point when) {
    const std::time_t t = system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// The local time of day, fractions of a second included.
double LocalSecondsOfDay() {
    const system_clock::time_point now = system_clock::now();
    // Splits off the fraction first because time_t carries whole seconds; flooring keeps the
    // remainder in [0, 1).
    const auto whole = std::chrono::floor<std::chrono::seconds>(now);
    const std::tm local = LocalTime(whole);
    const double fraction = duration<double>(now - whole).count();
    return local.tm_hour * kSecondsPerHour + local.tm_min * kSecondsPerMinute + local.tm_sec + fraction;
}

nanoseconds SteadyNow() { return steady_clock::now().time_since_epoch(); }

}  // namespace

DayClock::DayClock() : DayClock(LocalSecondsOfDay(), SteadyNow) {}

// start_ calls monotonic_, so the class must declare monotonic_ before it: members initialize in
// declaration order.
DayClock::DayClock(double anchorSecondsOfDay, Monotonic monotonic)
    : anchor_(anchorSecondsOfDay), monotonic_(std::move(monotonic)), start_(monotonic_()) {}

float DayClock::Seconds() const {
    const double elapsed = duration<double>(monotonic_() - start_).count();
    // Wraps past midnight: anchor 86390 plus 20 elapsed seconds gives 10. The sum stays in double
    // until after fmod, so long runs lose no precision before the wrap.
    const auto seconds = static_cast<float>(std::fmod(anchor_ + elapsed, static_cast<double>(kSecondsPerDay)));
    // The last moments of the day round up to 86400 in float32: that is midnight.
    return seconds < kSecondsPerDay ? seconds : 0.0F;
}

std::uint32_t TickCounter::Now() const {
    const auto ms = duration_cast<std::chrono::milliseconds>(SteadyNow()).count();
    return static_cast<std::uint32_t>(ms);  // keeps the low 32 bits: the counter wraps
}

void RandomSource::SeedFromClock() {
    const auto dayMicros = static_cast<std::uint64_t>(LocalSecondsOfDay() * 1e6);
    const auto steadyNanos = static_cast<std::uint64_t>(SteadyNow().count());
    // seed_seq uses 32-bit words, so each value goes in as two halves; microseconds of the day
    // reach about 8.64e10, beyond one word.
    std::seed_seq seq{static_cast<std::uint32_t>(dayMicros), static_cast<std::uint32_t>(dayMicros >> 32U),
                      static_cast<std::uint32_t>(steadyNanos), static_cast<std::uint32_t>(steadyNanos >> 32U)};
    engine_.seed(seq);
}

std::u16string TodayShortDate() {
    const std::tm local = LocalTime(system_clock::now());
    char buf[32];
    // tm counts years from 1900 and months from 0: 124, 0 and 5 print as 2024/01/05. The output is
    // ASCII, so each char widens directly to UTF-16.
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    std::u16string text;
    for (const char* p = buf; *p != '\0'; ++p) text.push_back(static_cast<char16_t>(*p));
    return text;
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) return exe.parent_path();
    // This call overwrites ec, so the test below concerns the current folder alone.
    std::filesystem::path here = std::filesystem::current_path(ec);  // already absolute
    return ec ? std::filesystem::path(".") : here;
}

}  // namespace drill

namespace drill {

namespace {

std::optional<std::filesystem::path> AbsoluteFrom(const char* value) {
    // An empty variable counts as unset. A relative path is refused too, as its meaning would
    // change with the current folder.
    if (value == nullptr || *value == '\0') return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

}  // namespace

std::optional<std::filesystem::path> PerUserDataFolder(const EnvLookup& env) {
    if (auto xdg = AbsoluteFrom(env("XDG_DATA_HOME"))) return *xdg / install::kProgramName;
    if (auto home = AbsoluteFrom(env("HOME"))) return *home / ".local" / "share" / install::kProgramName;
    return std::nullopt;
}

std::optional<std::filesystem::path> PerUserDataFolder() {
    return PerUserDataFolder([](const char* name) -> const char* { return std::getenv(name); });
}

// Keeps the variable order of PerUserDataFolder, but returns HOME itself, without .local/share or
// the program's name.
std::optional<std::filesystem::path> PerUserDataBase(const EnvLookup& env) {
    if (auto xdg = AbsoluteFrom(env("XDG_DATA_HOME"))) return xdg;
    return AbsoluteFrom(env("HOME"));
}

std::optional<std::filesystem::path> PerUserDataBase() {
    return PerUserDataBase([](const char* name) -> const char* { return std::getenv(name); });
}

bool IsInstalledProgram(const std::filesystem::path& exeFolder) {
    std::error_code ec;
    // Compares file identity, not spelling, so a symbolic link to the binary folder matches. An
    // error falls through to the data folder test.
    const auto same = std::filesystem::equivalent(exeFolder, install::kBinDir, ec);
    if (!ec && same) return true;
    return std::filesystem::is_directory(exeFolder / install::kBinToData / "oto", ec);
}

std::optional<std::filesystem::path> BesideElseInstalled(const std::filesystem::path& beside,
                                                         const std::filesystem::path& installed) {
    // List order sets the priority. A folder bearing the file's name is passed over, and a lookup
    // error counts as absent.
    for (const std::filesystem::path& file : {beside, installed}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

}  // namespace drill
