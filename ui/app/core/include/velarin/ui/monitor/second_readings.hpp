// What the reading threads hand the interface thread for each second: the thermal sample, the
// counters of the one-second histories, and why a source gave nothing. The interface thread only
// writes these out; it reads nothing itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velarin/hal/error.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/monitor/turns.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// The processor counters of one moment: the machine's times and each logical processor's, read
// one after the other.
struct ProcessorCounters {
    hal::HalResult<hal::CpuTimes> times;
    hal::HalResult<std::vector<hal::CoreCounters>> cores;
};

// Why a source gave no reading this second: it has not answered for `overdue_s` whole seconds
// (its read stuck, or never begun), or its reads are slow, each taking about `slow_ms`.
struct Lateness {
    std::optional<std::uint64_t> overdue_s;
    std::optional<std::uint64_t> slow_ms;

    bool late() const { return overdue_s || slow_ms; }
    friend bool operator==(const Lateness&, const Lateness&) = default;
};

// The reading of each source that the one-second histories keep; absent when the source gave none
// this second (the lateness in ReadingNotes says why).
struct CounterReadings {
    std::optional<ProcessorCounters> processor;
    std::optional<hal::HalResult<hal::MemoryStatus>> memory;
    std::optional<hal::HalResult<double>> graphics;
    std::optional<hal::HalResult<hal::BatteryPower>> battery;
    std::optional<hal::HalResult<hal::PowerStatus>> power_status;
};

// Why the second's figures are missing: the display text of a temperature or power read that
// failed, and the lateness of every source that gave nothing (written out in the user's language
// on the interface thread).
struct ReadingNotes {
    // A failed read's error, which the window says in its own words (failure_text).
    std::optional<hal::HalError> temperature;
    std::optional<hal::HalError> power;
    std::array<Lateness, kReadingSources> late{};
    // A power measurement could have come by the step: before, a missing power is no failure.
    bool power_due = false;

    const Lateness& of(ReadingSource source) const { return late[source_index(source)]; }
    Lateness& of(ReadingSource source) { return late[source_index(source)]; }
    friend bool operator==(const ReadingNotes&, const ReadingNotes&) = default;
};

struct SecondReadings {
    ThermalSample thermal;
    CounterReadings counters;
    ReadingNotes notes;
    // When the temperature read ended, and the middle of the power measurement (their age on
    // screen: bench/reading-age.sh); absent with the reading.
    std::optional<MonitorTimePoint> temperature_read_at;
    std::optional<MonitorTimePoint> power_measured_at;
};

}  // namespace velarin::ui
