#include "velarin/ui/monitor/sampler.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "velarin/ui/monitor/thermal.hpp"

namespace velarin::ui {
namespace {

std::optional<double> mean(double sum, std::size_t count) {
    if (count == 0) return std::nullopt;
    return sum / static_cast<double>(count);
}

std::optional<double> report_temperature(const hal::SystemReport& report) {
    std::optional<double> highest;
    if (!report.processor_temperatures) return highest;
    for (const auto& sensor : *report.processor_temperatures) {
        if (!std::isfinite(sensor.celsius)) continue;
        if (!highest || sensor.celsius > *highest) highest = sensor.celsius;
    }
    return highest;
}

struct ReportMeans {
    std::optional<double> frequency_mhz;
    std::optional<double> utilization_percent;
    std::optional<double> performance_percent;
};

ReportMeans report_means(const hal::SystemReport& report) {
    ReportMeans means;
    if (!report.logical_processors) return means;
    double frequency = 0, utilization = 0, performance = 0;
    std::size_t frequencies = 0, utilizations = 0, performances = 0;
    for (const auto& processor : *report.logical_processors) {
        if (processor.frequency_mhz) {
            frequency += *processor.frequency_mhz;
            ++frequencies;
        }
        if (processor.utilization_percent) {
            utilization += *processor.utilization_percent;
            ++utilizations;
        }
        if (processor.performance_percent) {
            performance += *processor.performance_percent;
            ++performances;
        }
    }
    means.frequency_mhz = mean(frequency, frequencies);
    means.utilization_percent = mean(utilization, utilizations);
    means.performance_percent = mean(performance, performances);
    return means;
}

std::optional<double> per_core_frequency(const hal::HalResult<std::vector<hal::CoreCounters>>& cores) {
    if (!cores) return std::nullopt;
    double sum = 0;
    std::size_t count = 0;
    for (const auto& core : *cores) {
        if (!core.mhz) continue;
        sum += *core.mhz;
        ++count;
    }
    return mean(sum, count);
}

}  // namespace

bool store_report(ReportSnapshot& snapshot, hal::HalResult<hal::SystemReport> run) {
    if (!run) return false;
    // Built outside the lock; the old report is released outside it too.
    SharedReport fresh = std::make_shared<const hal::SystemReport>(std::move(*run));
    return snapshot.with([&](SharedReport& slot) { slot.swap(fresh); }).has_value();
}

SharedReport copy_report(ReportSnapshot& snapshot) {
    return snapshot.with([](SharedReport& slot) { return slot; }).value_or(nullptr);
}

void run_report_loop(hal::SystemProbe& probe, ReportSnapshot& snapshot, StopSignal& stop,
                     std::chrono::nanoseconds period) {
    while (!stop.stop_requested()) {
        const MonitorTimePoint started = stop.now();
        store_report(snapshot, probe.run_system_report());
        if (!stop.sleep_until(started + period)) return;
    }
}

ComposedSample compose_sample(const SamplerReadings& readings) {
    ComposedSample composed;
    MonitorSample& sample = composed.sample;
    const hal::SystemReport* report = readings.report.get();
    const ReportMeans means = report ? report_means(*report) : ReportMeans{};

    if (readings.temperature && std::isfinite(*readings.temperature))
        sample.temperature_c = *readings.temperature;
    else if (report)
        sample.temperature_c = report_temperature(*report);

    const auto core_mhz = per_core_frequency(readings.cores);
    if (core_mhz && std::isfinite(*core_mhz) && *core_mhz > 0)
        sample.frequency_mhz = core_mhz;
    else
        sample.frequency_mhz = means.frequency_mhz;

    sample.load_percent = means.utilization_percent;
    sample.performance_percent = means.performance_percent;

    // -0.0 is not below 0 and counts as a reading.
    if (!readings.power_overdue_s && readings.power && std::isfinite(*readings.power) && !(*readings.power < 0.0))
        sample.package_power_w = *readings.power;

    if (report && report->battery_status) {
        sample.discharge_rate_mw = report->battery_status->discharge_rate_mw;
        sample.discharging = report->battery_status->discharging;
    }

    if (!sample.temperature_c && !readings.temperature)
        composed.failures.temperature = hal::display_hal_error(readings.temperature.error());
    if (readings.power_overdue_s)
        composed.failures.power_overdue_s = readings.power_overdue_s;
    else if (!sample.package_power_w && !readings.power)
        composed.failures.power = hal::display_hal_error(readings.power.error());
    return composed;
}

void leave_failures(ReadingFailures& failures, FailureTexts texts) {
    failures.with([&](FailureTexts& slot) { slot = std::move(texts); });
}

FailureTexts take_failures(ReadingFailures& failures) {
    return failures.with([](FailureTexts& slot) { return std::exchange(slot, FailureTexts{}); })
        .value_or(FailureTexts{});
}

void run_sampler_loop(hal::SystemProbe& probe, ProcessorSensors& sensors, LatestPower& power, ReportSnapshot& snapshot,
                      ReadingFailures& failures, Sender<ThermalSample>& samples, StopSignal& stop,
                      std::chrono::nanoseconds period, MonitorTimePoint history_start,
                      const std::function<void()>& sent, StepCounters* counters) {
    const MonitorTimePoint waiting_since = stop.now();
    while (!stop.stop_requested()) {
        const MonitorTimePoint started = stop.now();
        SamplerReadings readings{copy_report(snapshot), {}, {}, {}, {}};
        readings.temperature = sensors.read_cpu_temperature();
        StepPower step_power =
            power_for_step(power.with([](PowerMeasurements& slot) { return slot; }).value_or(PowerMeasurements{}),
                           started, waiting_since);
        readings.power = std::move(step_power.power);
        readings.power_overdue_s = step_power.overdue_s;
        hal::HalResult<hal::CpuTimes> times;
        if (counters != nullptr) times = probe.cpu_times();
        readings.cores = probe.per_core_counters();
        ComposedSample composed = compose_sample(readings);
        if (counters != nullptr) {
            counters->with([&](std::optional<ProcessorCounters>& slot) {
                slot = ProcessorCounters{std::move(times), std::move(readings.cores)};
            });
        }
        readings = {};  // the step's copy of the report goes now
        leave_failures(failures, std::move(composed.failures));
        if (!samples.send(ThermalSample{composed.sample, elapsed_whole_seconds(history_start, started)})) return;
        if (sent) sent();
        // On the history's own seconds, so that a late wake-up does not push the next ones back.
        if (!stop.sleep_until(next_step(started, history_start, period))) return;
    }
}

std::optional<ProcessorCounters> take_step_counters(StepCounters& counters) {
    return counters.with([](std::optional<ProcessorCounters>& slot) { return std::exchange(slot, std::nullopt); })
        .value_or(std::nullopt);
}

}  // namespace velarin::ui
