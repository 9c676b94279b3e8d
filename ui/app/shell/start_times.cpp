#include "start_times.hpp"

#include <QElapsedTimer>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace velarin::ui {

namespace {

struct StartClock {
    bool on = false;
    QElapsedTimer clock;
    qint64 previous_ns = 0;
};

// Used on the user-interface thread only.
StartClock& start_clock() {
    static StartClock state;
    return state;
}

// The same for each later showing of the main window, from its request.
StartClock& show_clock() {
    static StartClock state;
    return state;
}

using Steady = std::chrono::steady_clock;

// Used from any thread that does a step of the end.
struct EndClock {
    std::atomic<bool> on = false;
    std::mutex mutex;
    bool begun = false;
    std::int64_t previous_ns = 0;
};

EndClock& end_clock() {
    static EndClock state;
    return state;
}

std::int64_t steady_ns(Steady::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

void print_step(const char* prefix, const char* step, std::int64_t since_ns, std::int64_t took_ns) {
    std::fprintf(stderr, "%s : %s %.1f ms (+%.1f ms)\n", prefix, step, static_cast<double>(since_ns) / 1e6,
                 static_cast<double>(took_ns) / 1e6);
}

// One step's line on `state`'s clock, when its lines are asked for.
void clock_step(StartClock& state, const char* prefix, const char* step) {
    if (!state.on) return;
    const qint64 now = state.clock.nsecsElapsed();
    print_step(prefix, step, now, now - state.previous_ns);
    state.previous_ns = now;
}

// The request's moment since 1970, through the two clocks' present; printed as the end's first line.
void print_request(std::int64_t now_ns, std::int64_t origin_ns) {
    const auto wall =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() -
        (now_ns - origin_ns) / 1000;
    std::fprintf(stderr, "fin : demande à %lld\n", static_cast<long long>(wall));
}

}  // namespace

void start_times_begin() {
    StartClock& state = start_clock();
    state.on = !qEnvironmentVariableIsEmpty("VELARIN_START_TIMES");
    state.clock.start();
    state.previous_ns = 0;
    end_clock().on = !qEnvironmentVariableIsEmpty("VELARIN_END_TIMES");
    if (!state.on) return;
    const auto now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    std::fprintf(stderr, "démarrage : entrée à %lld\n", static_cast<long long>(now.count()));
}

void start_times_step(const char* step) { clock_step(start_clock(), "démarrage", step); }

void show_times_begin() {
    StartClock& state = show_clock();
    state.on = start_clock().on;
    state.clock.start();
    state.previous_ns = 0;
}

void show_times_step(const char* step) { clock_step(show_clock(), "affichage", step); }

void end_times_step(std::string_view step, EndForm form, Steady::time_point requested) {
    EndClock& state = end_clock();
    if (!state.on.load()) return;
    std::lock_guard lock(state.mutex);
    const std::int64_t now = steady_ns(Steady::now());
    const std::int64_t origin = steady_ns(requested);
    if (!state.begun) {
        state.begun = true;
        state.previous_ns = origin;
        print_request(now, origin);
    }
    std::string name(step);
    if (form == EndForm::Elsewhere) name += " (elsewhere)";
    print_step("fin", name.c_str(), now - origin, now - state.previous_ns);
    state.previous_ns = now;
}

}  // namespace velarin::ui
