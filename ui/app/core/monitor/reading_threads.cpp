#include "velarin/ui/monitor/reading_threads.hpp"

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

ComposedSample compose_sample(const StepReadings& readings) {
    ComposedSample composed;
    MonitorSample& sample = composed.sample;
    const hal::SystemReport* report = readings.report.get();
    const ReportMeans means = report ? report_means(*report) : ReportMeans{};

    const auto& temperature = readings.temperature;
    if (temperature && *temperature && std::isfinite(**temperature))
        sample.temperature_c = **temperature;
    else if (report)
        sample.temperature_c = report_temperature(*report);

    const auto core_mhz = readings.cores ? per_core_frequency(*readings.cores) : std::nullopt;
    if (core_mhz && std::isfinite(*core_mhz) && *core_mhz > 0)
        sample.frequency_mhz = core_mhz;
    else
        sample.frequency_mhz = means.frequency_mhz;

    sample.load_percent = means.utilization_percent;
    sample.performance_percent = means.performance_percent;

    // -0.0 is not below 0 and counts as a reading.
    const auto& power = readings.power.measured;
    if (power && *power && std::isfinite(**power) && !(**power < 0.0)) sample.package_power_w = **power;

    if (report && report->battery_status) {
        sample.discharge_rate_mw = report->battery_status->discharge_rate_mw;
        sample.discharging = report->battery_status->discharging;
    }

    FailureTexts& failures = composed.failures;
    if (!sample.temperature_c) {
        if (!temperature)
            failures.temperature_overdue_s = readings.temperature_overdue_s;
        else if (!*temperature)
            failures.temperature = hal::display_hal_error(temperature->error());
    }
    failures.power_due = power || readings.power.overdue_s;
    if (!sample.package_power_w) {
        if (!power)
            failures.power_overdue_s = readings.power.overdue_s;
        else if (!*power)
            failures.power = hal::display_hal_error(power->error());
    }
    return composed;
}

void leave_failures(ReadingFailures& failures, FailureTexts texts) {
    failures.with([&](FailureTexts& slot) { slot = std::move(texts); });
}

FailureTexts take_failures(ReadingFailures& failures) {
    return failures.with([](FailureTexts& slot) { return std::exchange(slot, FailureTexts{}); })
        .value_or(FailureTexts{});
}

namespace {

// The readings of one step by `reader`, in their fixed order (report copy, temperature, per-core
// counters, power); nothing when the turn went to the other reader during a read.
std::optional<StepReadings> read_step(ReadingContext& c, int reader, MonitorTimePoint started,
                                      std::optional<ProcessorCounters>& counts) {
    StopSignal& stop = *c.stop;
    StepReadings readings;
    readings.report = copy_report(*c.snapshot);
    auto temperature = read_in_turn(c.turns, reader, ReadingSource::Temperature, stop,
                                    [&] { return c.sensors->read_cpu_temperature(); });
    if (temperature.lost) return std::nullopt;
    readings.temperature = std::move(temperature.result);
    if (!readings.temperature) {
        readings.temperature_overdue_s =
            overdue_seconds(c.turns.answered_at(ReadingSource::Temperature).value_or(c.waiting_since), started);
    }
    auto counted = read_in_turn(c.turns, reader, ReadingSource::CoreCounters, stop, [&] {
        ProcessorCounters step;
        if (c.with_counters) step.times = c.probe->cpu_times();
        step.cores = c.probe->per_core_counters();
        return step;
    });
    if (counted.lost) return std::nullopt;
    counts = std::move(counted.result);
    if (counts) readings.cores = counts->cores;
    readings.power =
        power_for_step(c.power.with([](PowerMeasurements& slot) { return slot; }).value_or(PowerMeasurements{}),
                       started, c.waiting_since);
    return readings;
}

// One step: its readings, then (when it still has the turn and the second is not sent yet) the
// failure texts, the counters and the sample, then the power measurement. False when the receiver
// is gone.
bool reading_step(ReadingContext& c, int reader, MonitorTimePoint started) {
    std::optional<ProcessorCounters> counts;
    auto readings = read_step(c, reader, started, counts);
    if (!readings) return true;
    ComposedSample composed = compose_sample(*readings);
    readings.reset();  // the step's copy of the report goes now
    bool delivered = true;
    const bool sent = c.turns.send_once(reader, elapsed_whole_seconds(c.history_start, started), [&] {
        if (c.with_counters && counts) {
            c.counters.with([&](std::optional<ProcessorCounters>& slot) { slot = std::move(counts); });
        }
        leave_failures(c.failures, std::move(composed.failures));
        delivered = c.samples.send(ThermalSample{composed.sample, elapsed_whole_seconds(c.history_start, started)});
    });
    if (!delivered) return false;
    if (sent) measure_power(c.power, *c.sensors, c.turns, reader, *c.stop);
    return true;
}

}  // namespace

void run_reader(ReadingContext& c, int reader) {
    StopSignal& stop = *c.stop;
    while (!stop.stop_requested() && c.turns.await_turn(reader)) {
        const MonitorTimePoint started = stop.now();
        const auto last = c.turns.last_sent();
        if (!last || elapsed_whole_seconds(c.history_start, started) > *last) {
            if (!reading_step(c, reader, started)) return;
            if (!c.turns.has_turn(reader)) continue;  // the other reader took over: wait for the turn again
        }
        // On the history's own seconds, so that a late wake-up does not push the next ones back.
        if (!stop.sleep_until(next_step(started, c.history_start, c.period))) return;
    }
}

std::optional<ProcessorCounters> take_step_counters(StepCounters& counters) {
    return counters.with([](std::optional<ProcessorCounters>& slot) { return std::exchange(slot, std::nullopt); })
        .value_or(std::nullopt);
}

}  // namespace velarin::ui
