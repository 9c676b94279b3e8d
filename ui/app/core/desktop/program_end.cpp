#include "velarin/ui/desktop/program_end.hpp"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "velarin/hal/process.hpp"
#include "velarin/ui/desktop/end_watchdog.hpp"
#include "velarin/ui/handlers/quiet_mode.hpp"
#include "velarin/ui/unix_time.hpp"

namespace velarin::ui {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

enum Step : std::size_t { Windows, Threads, Plan, Children, Background, Monitoring, Hold, kStepCount };

struct StepKind {
    const char* name;
    // How long, from the moment another thread took the step, a thread that finds it under way
    // waits for it to end (beyond the plan's limit for the plan); zero: it is not waited for
    // (whoever takes it does it alone).
    std::chrono::milliseconds waited;
};
constexpr StepKind kSteps[kStepCount] = {
    {"windows hidden", 0ms},  {"threads asked to stop", 0ms}, {"plan put back", 200ms}, {"children ended", 200ms},
    {"background work", 0ms}, {"monitoring threads", 0ms},    {"hold released", 200ms},
};

// How long the end waits for the work off the window's thread (its tools are ended first), at
// most, and how long before the watchdog's moment it stops waiting.
constexpr auto kBackgroundStopLimit = 250ms;
constexpr auto kBackgroundMargin = 50ms;

enum class Taken { No, Yes, Done };

void warn_on_standard_error(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

struct ProgramEnd::State {
    Options options;
    // How long a thread that finds `step` under way on another waits for it, from when it was taken.
    std::chrono::milliseconds waited(std::size_t step) const {
        if (kSteps[step].waited == 0ms) return 0ms;
        return kSteps[step].waited + (step == Plan ? options.plan_limit : 0ms);
    }
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool begun = false;
    std::optional<Clock::time_point> requested;
    struct Record {
        Taken taken = Taken::No;
        std::thread::id by;
        Clock::time_point at;
    };
    std::array<Record, kStepCount> steps{};

    WindowParts parts;
    std::function<void()> windows_elsewhere;
    std::shared_ptr<PlanToPutBack> plan;
    std::shared_ptr<HandlerSystem> system;
    std::optional<std::filesystem::path> config_folder;
    std::shared_ptr<OffWindow> off_window;
    std::optional<std::filesystem::path> socket_path;

    std::unique_ptr<EndWatchdog> watchdog;
};

ProgramEnd::ProgramEnd(Options options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
    if (state_->options.watchdog) {
        state_->watchdog = std::make_unique<EndWatchdog>([this] {
            run(EndForm::Elsewhere);
            finish(0, EndForm::Elsewhere);
        });
    }
}

ProgramEnd::~ProgramEnd() { state_->watchdog.reset(); }

void ProgramEnd::set_window_parts(WindowParts parts) {
    std::lock_guard lock(state_->mutex);
    state_->parts = std::move(parts);
}

void ProgramEnd::set_windows_elsewhere(std::function<void()> take_off) {
    std::lock_guard lock(state_->mutex);
    state_->windows_elsewhere = std::move(take_off);
}

void ProgramEnd::set_plan(std::shared_ptr<PlanToPutBack> plan, std::shared_ptr<HandlerSystem> system,
                          std::optional<std::filesystem::path> config_folder, std::shared_ptr<OffWindow> off_window) {
    std::lock_guard lock(state_->mutex);
    state_->plan = std::move(plan);
    state_->system = std::move(system);
    state_->config_folder = std::move(config_folder);
    state_->off_window = std::move(off_window);
}

void ProgramEnd::set_socket_path(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(state_->mutex);
    state_->socket_path = std::move(path);
}

bool ProgramEnd::begun() const {
    std::lock_guard lock(state_->mutex);
    return state_->begun;
}

void ProgramEnd::request(Clock::time_point at) {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->requested || at < *state_->requested) state_->requested = at;
    }
    if (state_->watchdog) state_->watchdog->arm(at + kEndServedWithin);
}

namespace {

// The plan that quiet mode replaced, switched back within its limit in the plans' lane (after the
// switch under way there, if any), and journaled whatever came of it.
void put_plan_back(const std::shared_ptr<PlanToPutBack>& plan, const std::shared_ptr<HandlerSystem>& system,
                   const std::optional<std::filesystem::path>& config_folder,
                   const std::shared_ptr<OffWindow>& off_window, std::chrono::milliseconds limit) {
    if (!plan || !system || !off_window) return;
    const auto guid = plan->with([](std::optional<std::string>& kept) { return kept; }).value_or(std::nullopt);
    if (!guid) return;
    // An end request refused new children at once; the switch may need one (powercfg). They are
    // ended again at the next step.
    hal::allow_child_processes();
    const auto switched =
        off_window->wait_for(Lane::Plans, limit, [system, guid = *guid] { return system->set_power_plan(guid); });
    if (switched && *switched) {
        plan->with([&](std::optional<std::string>& kept) {
            if (kept == guid) kept.reset();
        });
    }
    const ChangeJournal journal(
        config_folder, [] { return unix_seconds_now(); }, warn_on_standard_error);
    journal_put_back(journal, warn_on_standard_error, *guid, switched);
}

}  // namespace

void ProgramEnd::run(EndForm form) {
    State& state = *state_;
    bool first = false;
    Clock::time_point requested;
    {
        std::lock_guard lock(state.mutex);
        first = !state.begun;
        state.begun = true;
        if (!state.requested) state.requested = Clock::now();
        requested = *state.requested;
    }
    if (first) {
        if (state.options.begins) state.options.begins();
        if (state.watchdog) state.watchdog->arm(requested + kEndServedWithin);
    }
    const auto me = std::this_thread::get_id();
    for (std::size_t step = 0; step < kStepCount; ++step) {
        std::unique_lock lock(state.mutex);
        State::Record& record = state.steps[step];
        if (record.taken == Taken::Done || (record.taken == Taken::Yes && record.by == me)) continue;
        if (record.taken == Taken::Yes) {
            // Under way on the other thread: the windows are taken off the screen this thread's
            // way too when it is not the window's thread; the steps that must not be cut are
            // waited for; the rest is left to the other.
            if (step == Windows && form == EndForm::Elsewhere && state.windows_elsewhere) {
                const auto take_off = state.windows_elsewhere;
                lock.unlock();
                take_off();
            } else if (state.waited(step) > 0ms) {
                lock.unlock();
                if (state.options.waits) state.options.waits(kSteps[step].name, form);
                lock.lock();
                state.changed.wait_until(lock, record.at + state.waited(step),
                                         [&] { return record.taken == Taken::Done; });
            }
            continue;
        }
        record = {Taken::Yes, me, Clock::now()};
        const WindowParts parts = form == EndForm::WindowThread ? state.parts : WindowParts{};
        const auto windows_elsewhere = state.windows_elsewhere;
        const auto plan = state.plan;
        const auto system = state.system;
        const auto config_folder = state.config_folder;
        const auto off_window = state.off_window;
        const auto socket_path = state.socket_path;
        lock.unlock();

        const auto call = [](const std::function<void()>& part) {
            if (part) part();
        };
        switch (static_cast<Step>(step)) {
            case Windows:
                call(form == EndForm::WindowThread ? parts.hide_windows : windows_elsewhere);
                break;
            case Threads:
                if (off_window) off_window->close();
                call(parts.stop_threads);
                break;
            case Plan:
                put_plan_back(plan, system, config_folder, off_window, state.options.plan_limit);
                break;
            case Children:
                hal::end_child_processes();
                break;
            case Background:
                // Within the time left before the watchdog would take over.
                if (off_window && form == EndForm::WindowThread) {
                    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        requested + kEndServedWithin - kBackgroundMargin - Clock::now());
                    off_window->stop(std::clamp(left, 0ms, kBackgroundStopLimit));
                }
                break;
            case Monitoring:
                // Where the process goes on after the end (an application of the tests); a
                // program that ends its process next leaves them to end with it, a reading
                // blocked in a hung driver included.
                if (!state.options.exit) call(parts.join_threads);
                break;
            case Hold:
                if (parts.release_hold) {
                    parts.release_hold();
                } else if (socket_path) {
                    std::error_code ignored;
                    std::filesystem::remove(*socket_path, ignored);
                }
                break;
            case kStepCount:
                break;
        }

        lock.lock();
        record.taken = Taken::Done;
        lock.unlock();
        state.changed.notify_all();
        if (state.options.step_done) state.options.step_done(kSteps[step].name, form, requested);
    }
}

void ProgramEnd::finish(int status, EndForm form) {
    State& state = *state_;
    const auto me = std::this_thread::get_id();
    Clock::time_point requested;
    {
        std::unique_lock lock(state.mutex);
        for (std::size_t step = 0; step < kStepCount; ++step) {
            State::Record& record = state.steps[step];
            if (record.taken != Taken::Yes || record.by == me || state.waited(step) == 0ms) continue;
            state.changed.wait_until(lock, record.at + state.waited(step), [&] { return record.taken == Taken::Done; });
        }
        requested = state.requested.value_or(Clock::now());
    }
    if (state.options.step_done) state.options.step_done("process end", form, requested);
    if (state.options.exit) state.options.exit(status);
}

}  // namespace velarin::ui
