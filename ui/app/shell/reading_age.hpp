#pragma once
// With VELARIN_READING_AGE set in the environment, how old the figures are when they reach the
// screen: at the first redraw of the main window after each beat that brought a second's readings,
// one line on standard error,
//   "âge : image <ms> ms, température <ms> ms, puissance <ms> ms"
// the redraw's moment on the steady clock, then the age of the temperature shown (from the end of
// its read) and of the power (from the middle of its measurement), "—" for a figure without a
// reading. bench/reading-age.sh reads them. Nothing at all without the variable.

#include "velarin/ui/monitor/worker.hpp"

#include <QQuickWindow>

#include <memory>
#include <mutex>
#include <optional>

namespace velarin::ui {

class ReadingAgeReport {
public:
    // The report, or null when the variable is not set.
    static std::unique_ptr<ReadingAgeReport> from_environment();

    // Watches the redraws of `window`, the main window made (again): until it goes.
    void watch(QQuickWindow& window);

    // A beat wrote a second's figures, read at these moments: the next redraw shows them. The same
    // moments again (a beat that brought no second) change nothing.
    void beat_brought(std::optional<MonitorTimePoint> temperature, std::optional<MonitorTimePoint> power);

private:
    ReadingAgeReport() = default;
    void redrawn();  // on the thread that draws the window

    std::mutex mutex_;
    bool pending_ = false;
    std::optional<MonitorTimePoint> temperature_;
    std::optional<MonitorTimePoint> power_;
};

}  // namespace velarin::ui
