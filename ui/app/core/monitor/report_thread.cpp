#include "velarin/ui/monitor/report_thread.hpp"

#include <utility>

namespace velarin::ui {

bool store_report(ReportSnapshot& snapshot, hal::HalResult<hal::SystemReport> run, MonitorTimePoint now) {
    if (!run) return false;
    // Built outside the lock; the old report is released outside it too.
    StoredReport fresh{std::make_shared<const hal::SystemReport>(std::move(*run)), now};
    return snapshot.with([&](StoredReport& slot) { std::swap(slot, fresh); }).has_value();
}

StoredReport copy_report(ReportSnapshot& snapshot) {
    return snapshot.with([](StoredReport& slot) { return slot; }).value_or(StoredReport{});
}

void run_report_loop(hal::SystemProbe& probe, ReportSnapshot& snapshot, StopSignal& stop,
                     std::chrono::nanoseconds period, const std::function<void()>& stored) {
    while (!stop.stop_requested()) {
        const MonitorTimePoint started = stop.now();
        auto run = probe.run_system_report();
        if (store_report(snapshot, std::move(run), stop.now()) && stored) stored();
        if (!stop.sleep_until(started + period)) return;
    }
}

}  // namespace velarin::ui
