#pragma once
// With VELARIN_COSTS set in the environment, the program counts where its processor time goes
// (velarin/ui/desktop/cost_counts.hpp) and writes its counts so far on standard error, one line
// at the first beat and then at the first beat ten seconds or more after the last line:
//   "coûts : <ms on the steady clock> <part>=<ns>/<times> …"
// bench/costs.sh takes the difference of two lines. Nothing at all without the variable.

#include <QQuickWindow>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace velarin::ui {

class CostReport {
public:
    // The report, the counting started, or null when the variable is not set.
    static std::unique_ptr<CostReport> from_environment();

    // Counts the steps of each frame of `window` drawn on this thread, until the window goes.
    void watch(QQuickWindow& window);

    // A beat ended: the line, when it is due.
    void beat_ended();

private:
    CostReport() = default;

    std::optional<std::chrono::steady_clock::time_point> last_line_;
};

// Counts the time of a beat or an overlay update and of the window writes made meanwhile, while
// the costs are counted. Neither sleeps: both are timed on the steady clock.
class CountedUpdate {
public:
    CountedUpdate(bool whole_beat);
    ~CountedUpdate();
    CountedUpdate(const CountedUpdate&) = delete;
    CountedUpdate& operator=(const CountedUpdate&) = delete;

private:
    bool beat_;
    std::int64_t began_ = -1;
    std::int64_t writes_ = 0;
};

}  // namespace velarin::ui
