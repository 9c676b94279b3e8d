#include "start_times.hpp"

#include <QElapsedTimer>
#include <QtGlobal>

#include <chrono>
#include <cstdio>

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

}  // namespace

void start_times_begin() {
    StartClock& state = start_clock();
    state.on = !qEnvironmentVariableIsEmpty("VELARIN_START_TIMES");
    state.clock.start();
    state.previous_ns = 0;
    if (!state.on) return;
    const auto now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    std::fprintf(stderr, "démarrage : entrée à %lld\n", static_cast<long long>(now.count()));
}

void start_times_step(const char* step) {
    StartClock& state = start_clock();
    if (!state.on) return;
    const qint64 now = state.clock.nsecsElapsed();
    std::fprintf(stderr, "démarrage : %s %.1f ms (+%.1f ms)\n", step, static_cast<double>(now) / 1e6,
                 static_cast<double>(now - state.previous_ns) / 1e6);
    state.previous_ns = now;
}

}  // namespace velarin::ui
