#include "start_times.hpp"

#include <QElapsedTimer>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <cstdio>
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

// Used on the user-interface thread only.
struct EndClock {
    bool on = false;
    std::function<std::optional<Steady::time_point>()> request_moment;
    bool begun = false;
    std::int64_t origin_ns = 0;
    std::int64_t previous_ns = 0;
};

EndClock& end_clock() {
    static EndClock state;
    return state;
}

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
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

std::int64_t origin_of(const std::optional<Steady::time_point>& requested, std::int64_t now_ns) {
    return requested ? std::chrono::duration_cast<std::chrono::nanoseconds>(requested->time_since_epoch()).count()
                     : now_ns;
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

void end_times_request_moment(std::function<std::optional<Steady::time_point>()> moment) {
    end_clock().request_moment = std::move(moment);
}

void end_times_step(const char* step) {
    EndClock& state = end_clock();
    if (!state.on) return;
    const std::int64_t now = steady_ns();
    if (!state.begun) {
        state.begun = true;
        state.origin_ns = origin_of(state.request_moment ? state.request_moment() : std::nullopt, now);
        state.previous_ns = state.origin_ns;
        print_request(now, state.origin_ns);
    }
    print_step("fin", step, now - state.origin_ns, now - state.previous_ns);
    state.previous_ns = now;
}

void end_times_emergency(const char* step, std::optional<Steady::time_point> requested) {
    // Read as start_times_begin left it, before any thread could come here.
    if (!end_clock().on) return;
    const std::int64_t now = steady_ns();
    const std::int64_t origin = origin_of(requested, now);
    print_request(now, origin);
    print_step("fin", step, now - origin, now - origin);
}

}  // namespace velarin::ui
