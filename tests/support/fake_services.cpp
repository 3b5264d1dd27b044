/*
 * Plays the window, clock, sound and record storage for the engine, all on one virtual clock,
 * nowMs_. ProcessPendingEvents moves that clock and then calls RunDue, which fires timer ticks and
 * scripted actions in time order; a question box moves it too but runs timer ticks alone. Clicks
 * and ticks enter the engine through OnClick and OnTimer with this object as the services, so what
 * the engine does in reply lands back here as changed control views and log lines.
 */
#include "tests/support/fake_services.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/time_units.h"
#include "engine/layout_table.h"
#include "game/event_wiring.h"

namespace drill::testing {

namespace {

// A loop in the engine that never waits would otherwise hang a test.
constexpr long long kMaxPasses = 20'000'000;

}  // namespace

FakeServices::FakeServices(DrillState& state) : state_(state) {
    // Every control in its design state, as the window builds it from the
    // same table; the first range is selected.
    for (const layout::ControlSpec& spec : layout::Controls()) {
        View(spec.id) = {std::u16string(spec.caption), spec.back, true, true, spec.box.left, spec.box.top, false};
    }
    View(Option1(0)).selected = true;
}

std::string FakeServices::Describe(ControlId c) {
    std::string s(kNameTexts.at(static_cast<std::size_t>(c.name)));
    switch (c.name) {
        case Name::Command3: case Name::Option1: case Name::jikan1: case Name::jyun1:
        case Name::Label13:
            // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on the
            // temporary of "(" + ... + ")".
            s += '(';
            s += std::to_string(c.index);
            s += ')';
            break;
        default: break;
    }
    return s;
}

// --- scripting ------------------------------------------------------------

void FakeServices::At(double atMs, std::function<void()> action) {
    scheduled_.push_back({atMs, order_++, std::move(action)});
}

void FakeServices::ClickAt(double atMs, ControlId control) {
    // Whether the control is enabled and visible is judged when the click falls due, not when it
    // is scripted.
    At(atMs, [this, control] { PlatformClick(control); });
}

void FakeServices::Click(ControlId control) { PlatformClick(control); }

void FakeServices::PlatformClick(ControlId control) {
    ControlView& v = View(control);
    if (!v.enabled || !v.visible) return;  // a disabled control takes no click
    if (control.name == Name::Option1) {
        // Selecting one option clears the rest, and this comes before OnClick so that a handler
        // calling IsSelected sees the new choice.
        for (int i = 0; i < kRangeCount; ++i) View(Option1(i)).selected = (i == control.index);
    } else if (control.name == Name::Check1) {
        v.selected = !v.selected;
    }
    OnClick(state_, *this, control);
}

void FakeServices::QueueBoxAnswer(BoxButton answer, double openMs) {
    boxAnswers_.emplace_back(answer, openMs);
}

void FakeServices::QueueRandom(std::initializer_list<double> values) {
    randoms_.insert(randoms_.end(), values.begin(), values.end());
}

// --- time and events --------------------------------------------------------

double FakeServices::NextTimerTick() const {
    if (timerInterval <= 0) return std::numeric_limits<double>::infinity();
    // Counted from the start, not from the last tick, so late ticks cause no drift: start 100,
    // interval 50 and 2 ticks done give 250.
    return timerStartMs_ + static_cast<double>(timerTicksDone_ + 1) * timerInterval;
}

std::optional<double> FakeServices::NextScheduled() const {
    if (scheduled_.empty()) return std::nullopt;
    auto it = std::min_element(scheduled_.begin(), scheduled_.end(), [](const auto& x, const auto& y) {
        return x.atMs != y.atMs ? x.atMs < y.atMs : x.order < y.order;
    });
    return it->atMs;
}

void FakeServices::RunTimerTicksUpTo(double t) {
    while (NextTimerTick() <= t) {
        double tick = NextTimerTick();
        // An overdue tick does not turn the time back. With start 0, interval 100 and the time at
        // 350, the tick due at 100 sets the count below to 3, so those for 200 and 300 are dropped
        // and the next is at 400.
        nowMs_ = std::max(nowMs_, tick);
        // A timer that fell behind fires once and goes on from now, as a
        // real one does.
        timerTicksDone_ = static_cast<long long>((nowMs_ - timerStartMs_) / timerInterval);
        ++timerTicks;
        // The count is stored before this call, so a handler that restarts the timer keeps its
        // fresh count of 0.
        OnTimer(state_, *this);
    }
}

void FakeServices::RunDue() {
    for (;;) {
        double tick = NextTimerTick();
        std::optional<double> next = NextScheduled();
        bool tickDue = tick <= nowMs_;
        bool actionDue = next && *next <= nowMs_;
        if (!tickDue && !actionDue) return;
        // At equal times the timer tick goes before the action. Either may change what is due, so
        // both are looked up again after each.
        if (tickDue && (!actionDue || tick <= *next)) {
            RunTimerTicksUpTo(nowMs_);
            continue;
        }
        auto it = std::min_element(scheduled_.begin(), scheduled_.end(), [](const auto& x, const auto& y) {
            return x.atMs != y.atMs ? x.atMs < y.atMs : x.order < y.order;
        });
        // Taken out of the list before it runs: the action may call At, which can move the
        // vector's storage, or process events itself and be found due again.
        std::function<void()> action = std::move(it->action);
        scheduled_.erase(it);
        action();
    }
}

void FakeServices::ProcessPendingEvents(int maxWaitMs) {
    if (++passes_ > kMaxPasses) throw std::runtime_error("event loop never ends");
    passWaits.push_back(maxWaitMs);
    nowMs_ += passCostMs;
    std::optional<double> next = NextScheduled();
    double nextEvent = std::min(NextTimerTick(), next.value_or(std::numeric_limits<double>::infinity()));
    // The wait ends at the next event or at its limit: at 100 with a wait of 50, an event at 130
    // moves the time to 130, one at 400 moves it to 150. A wait of 0 adds nothing.
    if (nextEvent > nowMs_ && maxWaitMs > 0) {
        nowMs_ = std::min(nowMs_ + maxWaitMs, nextEvent);
    }
    RunDue();
}

BoxButton FakeServices::AskOkCancel(std::u16string_view text, std::u16string_view title,
                                    BoxButton defaultButton) {
    boxCalls.push_back({std::u16string(text), std::u16string(title), defaultButton});
    // With no answer queued, the default button is given at once. The pair is a copy, so it
    // outlives pop_front.
    auto [answer, openMs] = boxAnswers_.empty() ? std::pair{defaultButton, 0.0} : boxAnswers_.front();
    if (!boxAnswers_.empty()) boxAnswers_.pop_front();
    // The box's own loop keeps the stopwatch ticking; clicks on the window
    // behind it are blocked.
    double until = nowMs_ + openMs;
    // Ticks still ahead move the time one by one: a box opened at 1000 for 250 ms, with ticks
    // every 100 from 1000, gets them at 1100 and 1200 and closes at 1250. Scripted actions that
    // fall due meanwhile wait for the next pass.
    RunTimerTicksUpTo(until);
    nowMs_ = until;
    return answer;
}

void FakeServices::HideWindow() {
    windowHidden = true;
    log.emplace_back("hide window");
}

void FakeServices::Sleep(int ms) {
    if (ms > 0) nowMs_ += ms;  // nothing runs meanwhile
}

void FakeServices::ReportToLog(std::string_view line) { reported.emplace_back(line); }

void FakeServices::End() {
    ended = true;
    // End may not return, so the exception unwinds out of the engine to the test. ProgramEnded is
    // not a std::exception, so a handler for that type lets it pass.
    throw ProgramEnded{};
}

float FakeServices::ClockSeconds() {
    if (clockOverride) return clockOverride();
    // The remainder wraps the clock at midnight: a start of 86399 s and 2000 ms give 1. Narrowing
    // to float comes last, to round only once.
    return static_cast<float>(std::fmod(dayStartSeconds + nowMs_ / 1000.0, static_cast<double>(kSecondsPerDay)));
}

std::uint32_t FakeServices::TickCount() {
    // The sum wraps at 2^32: tickStart 4294967290 and 10 ms give 4. Going through 64 bits keeps
    // the conversion from double defined for times past 32 bits.
    return tickStart + static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(nowMs_)));
}

// --- controls ---------------------------------------------------------------

void FakeServices::SetWindowCaption(std::u16string_view text) { windowCaption = text; }
void FakeServices::SetWindowWidthTwips(int twips) { widthTwips = twips; }

void FakeServices::SetCaption(ControlId c, std::u16string_view text) {
    View(c).caption = text;
    log.push_back("caption " + Describe(c));
}

void FakeServices::SetBackColor(ControlId c, Rgb color) {
    View(c).back = color;
    log.push_back("back " + Describe(c));
}

void FakeServices::SetEnabled(ControlId c, bool enabled) {
    View(c).enabled = enabled;
    log.push_back((enabled ? "enable " : "disable ") + Describe(c));
}

void FakeServices::SetVisible(ControlId c, bool visible) {
    View(c).visible = visible;
    log.push_back((visible ? "show " : "hide ") + Describe(c));
}

int FakeServices::Left(ControlId c) { return View(c).left; }
int FakeServices::Top(ControlId c) { return View(c).top; }

void FakeServices::SetLeft(ControlId c, int value) {
    View(c).left = value;
    log.push_back("left " + Describe(c));
}

void FakeServices::SetTop(ControlId c, int value) {
    View(c).top = value;
    log.push_back("top " + Describe(c));
}

bool FakeServices::IsSelected(ControlId c) { return View(c).selected; }

void FakeServices::SetTimerInterval(int ms) {
    timerInterval = ms;
    // Setting an interval restarts the wait even if the value is unchanged: 100 set at time 250
    // ticks first at 350. Zero or less stops the timer.
    timerStartMs_ = nowMs_;
    timerTicksDone_ = 0;
    log.push_back("interval " + std::to_string(ms));
}

void FakeServices::SetFocus(ControlId c) {
    focused = c;
    log.push_back("focus " + Describe(c));
}

void FakeServices::Announce(std::u16string_view text, Urgency urgency) {
    announcements.push_back({std::u16string(text), urgency});
    log.emplace_back(urgency == Urgency::Urgent ? "announce urgent" : "announce polite");
}

// --- sound, random, date, files ----------------------------------------------

void FakeServices::PlayCue(Cue cue) {
    cues.push_back(cue);
    recordLog.push_back("cue " + std::to_string(static_cast<int>(cue)));
}
void FakeServices::StopSound() { ++stopSoundCalls; }

void FakeServices::SeedRandom() { ++seedCalls; }

double FakeServices::Random() {
    ++randomDraws;
    if (!randoms_.empty()) {
        double r = randoms_.front();
        randoms_.pop_front();
        return r;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(fallback_);
}

std::u16string FakeServices::TodayText() { return today; }
std::filesystem::path FakeServices::ProgramFolder() { return programFolder; }

std::optional<std::filesystem::path> FakeServices::UserDataFolder() { return userDataFolder; }
std::optional<std::filesystem::path> FakeServices::UserDataBase() { return userDataBase; }
bool FakeServices::ProgramIsInstalled() { return installed; }

RecordOpen FakeServices::LoggedRecordFile::Open(const std::filesystem::path& path, RecordCreate create,
                                                const std::optional<RecordBytes>& seed) {
    fake_.recordLog.push_back("open " + path.string());
    if (fake_.failOpen) return {};
    return file_.Open(path, create, seed);
}

std::optional<RecordBytes> FakeServices::LoggedRecordFile::Read(int recordNumber) {
    fake_.recordLog.push_back("read " + std::to_string(recordNumber));
    return file_.Read(recordNumber);
}

RecordWrite FakeServices::LoggedRecordFile::Write(int recordNumber, const RecordBytes& bytes) {
    ++fake_.writes;
    fake_.recordLog.push_back("write " + std::to_string(recordNumber));
    if (fake_.failWrite) return RecordWrite::Failed;
    return file_.Write(recordNumber, bytes);
}

RecordLock FakeServices::LoggedRecordFile::TryLock() {
    // The scripted holder counts only while the file is open for reading and writing; otherwise
    // the real TryLock decides. The limit is exclusive: once nowMs_ equals lockBusyUntilMs, the
    // real lock is tried.
    const RecordLock lock = fake_.nowMs_ < fake_.lockBusyUntilMs && file_.IsOpen() && file_.Access() == RecordAccess::ReadWrite
                                ? RecordLock::Busy
                                : file_.TryLock();
    fake_.recordLog.emplace_back(lock == RecordLock::Busy ? "busy" : "lock");
    return lock;
}

void FakeServices::LoggedRecordFile::Unlock() {
    fake_.recordLog.emplace_back("unlock");
    file_.Unlock();
}

void FakeServices::LoggedRecordFile::Close() {
    fake_.recordLog.emplace_back("close");
    file_.Close();
}

void FakeServices::ArmRecordRetry(int ms) {
    recordLog.emplace_back("arm retry");
    ++retriesArmed;
    retryArmed_ = true;
    // A scheduled action is not withdrawn, so each arming takes a new number and an older action
    // finds itself outdated. Armed at 0 and again at 50, both for 100 ms, the action at 100
    // returns and the one at 150 fires.
    At(nowMs_ + ms, [this, generation = ++retryGeneration_] {
        if (generation != retryGeneration_) return;
        // Cleared before the handler runs, so a handler that arms again leaves RetryArmed true.
        retryArmed_ = false;
        OnRecordRetry(state_, *this);
    });
}

}  // namespace drill::testing
