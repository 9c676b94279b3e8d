#include "velarin/ui/monitor/reading_threads.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/hal/read_costs.hpp"
#include "velarin/ui/desktop/cost_counts.hpp"
#include "velarin/ui/monitor/power.hpp"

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

std::optional<double> per_core_frequency(const std::optional<ProcessorCounters>& processor) {
    if (!processor || !processor->cores) return std::nullopt;
    double sum = 0;
    std::size_t count = 0;
    for (const auto& core : *processor->cores) {
        if (!core.mhz) continue;
        sum += *core.mhz;
        ++count;
    }
    return mean(sum, count);
}

}  // namespace

SecondReadings compose_second(const StepReadings& readings, std::uint64_t second) {
    SecondReadings composed;
    composed.thermal.elapsed_s = second;
    composed.temperature_read_at = readings.temperature_read_at;
    composed.power_measured_at = readings.power_measured_at;
    composed.counters = readings.counters;
    composed.notes.late = readings.late;
    MonitorSample& sample = composed.thermal.sample;
    ReadingNotes& notes = composed.notes;

    const hal::SystemReport* report = readings.report.report.get();
    const auto report_age = readings.at - readings.report.stored;
    const bool report_current = report != nullptr && report_age <= readings.report_limit;
    const ReportMeans means = report_current ? report_means(*report) : ReportMeans{};
    const auto zones = report != nullptr ? report_temperature(*report) : std::nullopt;

    const auto& temperature = readings.temperature;
    Lateness& temperature_late = notes.of(ReadingSource::Temperature);
    if (temperature && *temperature && std::isfinite(**temperature)) {
        sample.temperature_c = **temperature;
        temperature_late = {};
    } else if (zones && report_current) {
        sample.temperature_c = zones;
        sample.temperature_from_report = true;
        temperature_late = {};
    } else if (zones) {
        // The report's thermal zones stood in, but that report is overdue now: the figure last
        // shown was theirs, so its age goes on from the one their note gave, never back.
        temperature_late.slow_ms.reset();
        temperature_late.overdue_s = overdue_seconds(readings.report.stored, readings.at);
    } else if (temperature && !*temperature && !temperature_late.late()) {
        notes.temperature = temperature->error();
    }

    const auto core_mhz = per_core_frequency(readings.counters.processor);
    if (core_mhz && std::isfinite(*core_mhz) && *core_mhz > 0) {
        sample.frequency_mhz = core_mhz;
    } else if (means.frequency_mhz) {
        sample.frequency_mhz = means.frequency_mhz;
        sample.frequency_from_report = true;
    }
    if (sample.temperature_from_report || sample.frequency_from_report) {
        sample.report_age_s = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(elapsed_whole_seconds(readings.report.stored, readings.at), 0xFFFFFFFFu));
    }

    sample.load_percent = means.utilization_percent;
    sample.performance_percent = means.performance_percent;
    if (report_current && report->battery_status) {
        sample.discharge_rate_mw = report->battery_status->discharge_rate_mw;
        sample.discharging = report->battery_status->discharging;
    }

    // -0.0 is not below 0 and counts as a reading.
    const auto& power = readings.power;
    notes.power_due = readings.power_due;
    if (power && *power && std::isfinite(**power) && !(**power < 0.0)) {
        sample.package_power_w = **power;
    } else if (power && !*power && !notes.of(ReadingSource::EnergyCounter).late()) {
        notes.power = power->error();
    }
    return composed;
}

namespace {

// Takes source S's answer for a second put together at `at`: the answer not yet taken that is
// current; else nothing, and why in `late`.
template <ReadingSource S>
std::optional<read_t<S>> take_answer(LatestAnswers& answers, const ReadingContext& context, MonitorTimePoint at,
                                     Lateness& late, std::optional<MonitorTimePoint>* read_at = nullptr) {
    KeptAnswer<read_t<S>>& kept = answers.of<S>();
    const SourceTiming timing = context.turns.timing(S);
    if (kept.outcome && !kept.taken && at - kept.ended <= kCurrentAnswer) {
        kept.taken = true;
        // A measurement that failed for being slow (the energy counter refuses a count read too
        // slowly to be placed) is a slow reading, as when it has not answered yet: one note, not
        // two taking turns.
        if constexpr (S == ReadingSource::EnergyCounter) {
            if (!*kept.outcome && timing.last_read && *timing.last_read > hal::kCounterReadLimit)
                late.slow_ms =
                    static_cast<std::uint64_t>(std::chrono::ceil<std::chrono::milliseconds>(*timing.last_read).count());
        }
        // A measurement's moment is its middle; a read's, its end.
        if (read_at != nullptr)
            *read_at = S == ReadingSource::EnergyCounter ? kept.began + (kept.ended - kept.began) / 2 : kept.ended;
        return kept.outcome;
    }
    const bool was_slow = timing.last_read && *timing.last_read >= kSlowRead;
    // A slow source is late by its own pace while the read under way, or the wait since its last
    // answer, has not taken much longer than its last read; beyond, it is overdue like any other.
    const auto waited =
        timing.under_way_since ? at - *timing.under_way_since : at - timing.answered_at.value_or(context.waiting_since);
    if (was_slow && waited <= *timing.last_read + kCurrentAnswer) {
        late.slow_ms =
            static_cast<std::uint64_t>(std::chrono::ceil<std::chrono::milliseconds>(*timing.last_read).count());
    } else {
        late.overdue_s = overdue_seconds(timing.answered_at.value_or(context.waiting_since), at);
    }
    return std::nullopt;
}

}  // namespace

StepReadings gather_answers(ReadingContext& c, MonitorTimePoint at) {
    StepReadings readings;
    readings.at = at;
    readings.report_limit = c.report_limit;
    readings.report = copy_report(*c.snapshot);
    c.answers.with([&](LatestAnswers& answers) {
        const auto late = [&](ReadingSource source) -> Lateness& { return readings.late[source_index(source)]; };
        readings.power = take_answer<ReadingSource::EnergyCounter>(answers, c, at, late(ReadingSource::EnergyCounter),
                                                                   &readings.power_measured_at);
        readings.temperature = take_answer<ReadingSource::Temperature>(answers, c, at, late(ReadingSource::Temperature),
                                                                       &readings.temperature_read_at);
        CounterReadings& counters = readings.counters;
        counters.processor = take_answer<ReadingSource::Processor>(answers, c, at, late(ReadingSource::Processor));
        counters.memory = take_answer<ReadingSource::Memory>(answers, c, at, late(ReadingSource::Memory));
        counters.graphics = take_answer<ReadingSource::Graphics>(answers, c, at, late(ReadingSource::Graphics));
        counters.battery = take_answer<ReadingSource::Battery>(answers, c, at, late(ReadingSource::Battery));
        counters.power_status =
            take_answer<ReadingSource::PowerStatus>(answers, c, at, late(ReadingSource::PowerStatus));
    });
    return readings;
}

namespace {

// Keeps source S's answer, with the moments its read began and ended, as its newest.
template <ReadingSource S>
auto keep_answer(ReadingContext& c) {
    return [&c](const read_t<S>& outcome, MonitorTimePoint began, MonitorTimePoint ended) {
        c.answers.with([&](LatestAnswers& answers) {
            answers.of<S>() = KeptAnswer<read_t<S>>{outcome, began, ended, false};
        });
    };
}

// Runs `read`, a read of `source`, counting its processor time while the costs are counted.
template <class F>
auto counted_read(ReadingSource source, F&& read) {
    if (!CostCounts::on()) return read();
    const std::int64_t began = hal::thread_processor_ns(), files = hal::thread_file_read_ns();
    auto result = read();
    CostCounts::add_read(source, hal::thread_processor_ns() - began, hal::thread_file_read_ns() - files);
    return result;
}

// Reads source S on `reader`'s behalf, its answer kept at once.
template <ReadingSource S, class F>
TurnRead<read_t<S>> read_source(ReadingContext& c, int reader, F read) {
    return read_in_turn(
        c.turns, reader, S, *c.stop, [&] { return counted_read(S, read); }, keep_answer<S>(c));
}

TurnRead<hal::HalResult<double>> measure(ReadingContext& c, int reader) {
    return counted_read(ReadingSource::EnergyCounter, [&] {
        return measure_power(*c.sensors, c.turns, reader, *c.stop, keep_answer<ReadingSource::EnergyCounter>(c));
    });
}

// Reads `source` once for `reader`: false when the reader lost the turn during the read.
bool read_once(ReadingContext& c, int reader, ReadingSource source) {
    hal::SystemProbe& probe = *c.probe;
    switch (source) {
        case ReadingSource::EnergyCounter:
            return !measure(c, reader).lost;
        case ReadingSource::Temperature:
            return !read_source<ReadingSource::Temperature>(c, reader, [&] {
                        return c.sensors->read_cpu_temperature();
                    }).lost;
        case ReadingSource::Processor:
            return !read_source<ReadingSource::Processor>(c, reader, [&] {
                        // One reading of their source for both, the times first.
                        ProcessorCounters counters;
                        counters.times = probe.cpu_times();
                        counters.cores = probe.per_core_counters();
                        return counters;
                    }).lost;
        case ReadingSource::Memory:
            return !read_source<ReadingSource::Memory>(c, reader, [&] { return probe.memory_status(); }).lost;
        case ReadingSource::Graphics:
            return !read_source<ReadingSource::Graphics>(c, reader, [&] { return probe.gpu_utilisation(); }).lost;
        case ReadingSource::Battery:
            return !read_source<ReadingSource::Battery>(c, reader, [&] { return probe.battery_state(); }).lost;
        case ReadingSource::PowerStatus:
            return !read_source<ReadingSource::PowerStatus>(c, reader, [&] { return probe.power_status(); }).lost;
    }
    return true;
}

// The sources a step reads after the power measurement, in this order.
constexpr ReadingSource kAfterMeasurement[] = {ReadingSource::Temperature, ReadingSource::Processor,
                                               ReadingSource::Memory,      ReadingSource::Graphics,
                                               ReadingSource::Battery,     ReadingSource::PowerStatus};

// Sends the second's readings (when the reader still has the turn and the second is not sent yet)
// and tells of it. False when the receiver is gone.
bool send_second(ReadingContext& c, int reader, std::uint64_t second, bool power_due) {
    const CostScope cost(CostPart::HandOver);
    StepReadings gathered = gather_answers(c, c.stop->now());
    if (!power_due) {
        gathered.power_due = false;
        gathered.late[source_index(ReadingSource::EnergyCounter)] = {};
    }
    SecondReadings readings = compose_second(gathered, second);
    bool delivered = true;
    const bool sent = c.turns.send_once(reader, second, [&] { delivered = c.seconds.send(std::move(readings)); });
    if (sent && delivered && c.arrived) c.arrived();
    return delivered;
}

// One step with the turn: the measurement, the other sources, then the second's readings; the
// very first sends before measuring. False when the receiver is gone.
bool turn_step(ReadingContext& c, int reader, std::uint64_t second) {
    const bool first = !c.turns.last_sent();
    if (!first && !read_once(c, reader, ReadingSource::EnergyCounter)) return true;
    for (const ReadingSource source : kAfterMeasurement) {
        if (c.stop->stop_requested()) return true;
        if (!read_once(c, reader, source)) return true;
    }
    if (c.stop->stop_requested()) return true;
    if (!send_second(c, reader, second, !first)) return false;
    if (first) read_once(c, reader, ReadingSource::EnergyCounter);
    return true;
}

}  // namespace

void run_reader(ReadingContext& c, int reader) {
    StopSignal& stop = *c.stop;
    for (;;) {
        const ReaderWork work = c.turns.await_work(reader);
        if (work.kind == ReaderWork::Closed || stop.stop_requested()) return;
        const MonitorTimePoint started = stop.now();
        if (work.kind == ReaderWork::Source) {
            // A slow source of its own, read once a period while its reads stay slow.
            read_once(c, reader, work.source);
        } else {
            const std::uint64_t second = elapsed_whole_seconds(c.history_start, started);
            const auto last = c.turns.last_sent();
            if ((!last || second > *last) && !turn_step(c, reader, second)) return;
        }
        // On the history's own seconds, so that a late wake-up does not push the next ones back.
        if (!stop.sleep_until(next_step(started, c.history_start, c.period))) return;
    }
}

}  // namespace velarin::ui
