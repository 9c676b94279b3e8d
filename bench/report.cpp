// What one click on the System page's export buttons costs before any file is touched: the
// health report and the machine-profile export of the full sample machine, and the alerts that
// the beat rebuilds every second.
#include <benchmark/benchmark.h>

#include "../ui/app/core/tests/sample_machines.hpp"
#include "velarin/ui/monitor/alerts.hpp"
#include "velarin/ui/report/health_report.hpp"
#include "velarin/ui/report/machine_profile_export.hpp"

using namespace velarin::ui;

namespace {

void health_report(benchmark::State& state) {
    const HealthReportInput input{samples::full_summary(), samples::full_report(), "PC0ABCDE", samples::kGeneratedAt,
                                  velarin::hal::BatteryPresence::Present};
    const bool english = state.range(0) != 0;
    for (auto _ : state) {
        std::string html = build_health_report(input, english);
        benchmark::DoNotOptimize(html);
        state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(html.size()));
    }
}
BENCHMARK(health_report)->Arg(1)->Arg(0);

void machine_profile(benchmark::State& state) {
    const MachineSummary summary = samples::full_summary();
    const velarin::hal::SystemReport report = samples::full_report();
    const Preferences preferences;
    for (auto _ : state) {
        auto json = machine_profile_json(summary, report, preferences);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(machine_profile);

void alerts_over_16_seconds(benchmark::State& state) {
    MonitorSample sample;
    sample.temperature_c = 78.5;
    sample.load_percent = 64.0;
    sample.performance_percent = 71.0;
    sample.discharging = true;
    sample.discharge_rate_mw = 9000;
    const AlertInputs inputs{27.4, std::vector<MonitorSample>(16, sample), velarin::hal::BatteryPresence::Present,
                             velarin::hal::AcLineStatus::Offline};
    for (auto _ : state) {
        AlertsReport report = build_alerts(state.range(0) != 0, inputs);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(alerts_over_16_seconds)->Arg(1)->Arg(0);

}  // namespace
