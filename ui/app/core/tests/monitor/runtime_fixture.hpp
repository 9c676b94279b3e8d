// The monitoring runtime's world in a test: a scripted machine on a clock the test advances, a
// source's reads stalled on demand, the clock's waits counted as the threads begin them, and the
// interface thread's side, which takes in what arrives as the program's beat does.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "fakes.hpp"
#include "velarin/ui/cell.hpp"
#include "velarin/ui/monitor/runtime.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/window/timer_ticks.hpp"

namespace velarin::ui::testing {

struct Machine {
    std::shared_ptr<DrivenClock> clock = std::make_shared<DrivenClock>();
    std::shared_ptr<ScriptedProbe> report_probe = std::make_shared<ScriptedProbe>();
    std::shared_ptr<ScriptedProbe> readings_probe = std::make_shared<ScriptedProbe>();
    std::shared_ptr<ScriptedSensors> sensors = std::make_shared<ScriptedSensors>();
    std::function<std::unique_ptr<FrameSource>()> frames;
    int waits = 0;  // the clock's waits the test has seen begin

    MonitorSources sources() const { return {report_probe, readings_probe, sensors, frames, clock}; }
    // Waits, a bounded time, until `more` waits have begun since the last look.
    bool waited(int more = 1) {
        waits += more;
        return clock->await_waits(waits);
    }

    // Every source answers: a processor whose times move on at each reading, the memory three
    // quarters used, graphics at 12 %, a battery giving 6 W on mains, 55 °C and 8 W.
    void answering() {
        for (std::uint64_t i = 1; i <= 30; ++i) {
            readings_probe->times.push_back(hal::CpuTimes{100 * i, 150 * i, 50 * i});  // half busy
        }
        readings_probe->cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
        readings_probe->memory = {hal::MemoryStatus{1000, 250}};
        readings_probe->gpu = {12.0};
        readings_probe->battery = {hal::BatteryPower{6.0, 80, 120, true}};
        readings_probe->status = {hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Present, 80}};
        sensors->temperatures = {55.0};
        sensors->powers = {8.0};
    }
};

// Stalls the reads of one source, from the first after `armed` is set, until released.
struct Stall {
    std::atomic<bool> armed{false};
    Gate stalled, release;
    void hold() {
        if (!armed.exchange(false)) return;
        stalled.open();
        release.wait(std::chrono::seconds(60));
    }
};

// Stalls `source`'s reads on `m` with `stall`.
inline void stall_source(Machine& m, ReadingSource source, const std::shared_ptr<Stall>& stall) {
    switch (source) {
        case ReadingSource::Temperature:
            m.sensors->on_temperature = [stall] { stall->hold(); };
            break;
        case ReadingSource::EnergyCounter:
            m.sensors->on_power = [stall] { stall->hold(); };
            break;
        default: {
            auto before = m.readings_probe->on_read;
            m.readings_probe->on_read = [stall, source, before](ReadingSource read) {
                if (before) before(read);
                if (read == source) stall->hold();
            };
        }
    }
}

// The interface thread's side: each second that arrives taken into the thermal history and the
// one-second histories, as the beat does.
struct Screen {
    ThermalHistory thermal;
    MonitorTimerState monitor;
    Cell<LatestReadings> latest;

    explicit Screen(MonitorTimePoint start) { thermal.start = start; }
    bool take(MonitorFeed& feed) { return intake_seconds(feed, thermal, monitor, latest, english_texts()); }
    // Takes what arrives until the readings of `second` have come (bounded).
    bool until_second(MonitorFeed& feed, std::uint64_t second) {
        return eventually([&] {
            take(feed);
            return !thermal.samples.empty() && !thermal.samples.back().overdue &&
                   thermal.samples.back().elapsed_s >= second;
        });
    }
};

// The report run once, at the start: its figures stay current all along.
inline MonitorTiming one_report() {
    MonitorTiming timing;
    timing.report_period = std::chrono::hours(1);
    return timing;
}

// Starts the threads and takes second 0 in: the first step sends it at once, then measures the
// power (400 ms, when `measured`: the sensors give a power) and waits for second 1.
inline bool start_to_second_0(Machine& m, Screen& screen, MonitorRuntime& runtime, bool measured = true) {
    using namespace std::chrono_literals;
    if (!runtime.start_report_and_readings() || !m.waited(2)) return false;  // the report's wait, and the step's
    if (measured) m.clock->advance(400ms);
    return screen.until_second(runtime, 0) && (!measured || m.waited());
}

// Second 1, `stall` armed: the reading thread stalls in its read of the source (the energy
// counter's at the second's start, any other's after the measurement); three quarters into the
// second no second has come and the stand-by takes the turn, then measures (unless the counter is
// stalled) until 0.4 s after the turn moved; `meanwhile` runs while it waits between the halves.
inline bool stall_in_second_1(Machine& m, MonitorRuntime& runtime, Stall& stall, bool counter,
                              const std::function<void()>& meanwhile = {}) {
    using namespace std::chrono_literals;
    stall.armed = true;
    m.clock->advance(600ms);
    if (!counter) {
        if (!m.waited()) return false;  // its measurement's wait
        m.clock->advance(400ms);
    }
    if (!stall.stalled.wait()) return false;
    m.clock->advance(counter ? 750ms : 350ms);  // the intake
    if (!runtime.take_seconds().empty() || !runtime.check_stuck_reads()) return false;
    if (!counter && !m.waited()) return false;  // the stand-by's measurement
    if (meanwhile) meanwhile();
    if (!counter) m.clock->advance(400ms);
    return true;
}

}  // namespace velarin::ui::testing
