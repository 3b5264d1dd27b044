// The widget-free runtime services for the real program: the clock, the
// tick counter, the random source, today's date, the program's folder and
// the per-user data folder.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace drill {

// Seconds since local midnight, read from a monotonic source anchored to the
// time of day once, at construction: a step of the system clock (a time
// sync, a daylight-saving change) never shortens or stretches a wait.
class DayClock {
public:
    using Monotonic = std::function<std::chrono::nanoseconds()>;

    DayClock();  // anchored to the local time of day now
    DayClock(double anchorSecondsOfDay, Monotonic monotonic);

    float Seconds() const;

private:
    double anchor_;
    Monotonic monotonic_;
    std::chrono::nanoseconds start_;
};

// Milliseconds on a monotonic clock, wrapping at 2^32.
class TickCounter {
public:
    std::uint32_t Now() const;
};

// Uniform numbers in [0, 1).
class RandomSource {
public:
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    void SeedFromClock();
    double Next() { return dist_(engine_); }

private:
    std::mt19937_64 engine_{0};
    std::uniform_real_distribution<double> dist_{0.0, 1.0};
};

// Today's date in the short form of the Japanese locale, yyyy/MM/dd,
// whatever the desktop's locale.
std::u16string TodayShortDate();

// The folder that holds the running executable.
std::filesystem::path ExecutableFolder();

// Reads one environment variable; nullptr when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// The program's per-user data folder: $XDG_DATA_HOME/<name>, or
// $HOME/.local/share/<name> where XDG_DATA_HOME is unset, empty or not an
// absolute path; nothing when HOME gives no absolute path either.
std::optional<std::filesystem::path> PerUserDataFolder(const EnvLookup& env);
std::optional<std::filesystem::path> PerUserDataFolder();
// The folder the environment names for it: $XDG_DATA_HOME, else $HOME.
std::optional<std::filesystem::path> PerUserDataBase(const EnvLookup& env);
std::optional<std::filesystem::path> PerUserDataBase();

// A file of the program's looked up where a build or copied folder holds
// it, else where the install layout puts it: beside if it is a regular
// file, else installed if that is one; nothing when neither is.
std::optional<std::filesystem::path> BesideElseInstalled(const std::filesystem::path& beside,
                                                         const std::filesystem::path& installed);

// True when exeFolder is where the program is installed: the configured
// binary folder, or a binary folder whose installed data folder lies at the
// configured place beside it (an install under another prefix).
bool IsInstalledProgram(const std::filesystem::path& exeFolder);

}  // namespace drill
