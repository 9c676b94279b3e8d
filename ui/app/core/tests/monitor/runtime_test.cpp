// The monitoring threads for real: started, fed by a clock the test advances, drained as the
// status and overlay ticks do, and stopped. These tests also run under ThreadSanitizer.
#include "velarin/ui/monitor/runtime.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "fakes.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/monitor/turns.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
using testing::DrivenClock;
using testing::Gate;
using testing::ScriptedProbe;
using testing::ScriptedSensors;

struct Machine {
    std::shared_ptr<DrivenClock> clock = std::make_shared<DrivenClock>();
    std::shared_ptr<ScriptedProbe> report_probe = std::make_shared<ScriptedProbe>();
    std::shared_ptr<ScriptedProbe> readings_probe = std::make_shared<ScriptedProbe>();
    std::shared_ptr<ScriptedSensors> sensors = std::make_shared<ScriptedSensors>();
    std::function<std::unique_ptr<FrameSource>()> frames;

    MonitorSources sources() const { return {report_probe, readings_probe, sensors, frames, clock}; }
};

hal::SystemReport report_at(double celsius) {
    hal::SystemReport report;
    report.processor_temperatures = std::vector<hal::ProcessorTemperature>{{"CPU", celsius}};
    report.logical_processors = std::vector<hal::LogicalProcessorInfo>{{"0,0", 20.0, 2000, 95.0}};
    return report;
}

TEST(Channel, CarriesValuesInOrderAcrossThreadsAndTellsWhenTheSenderIsGone) {
    auto [sender, receiver] = make_channel<int>();
    std::thread producer([s = std::move(sender)]() mutable {
        for (int i = 0; i < 1000; ++i) ASSERT_TRUE(s.send(i));
    });
    std::vector<int> got;
    while (got.size() < 1000) {
        if (auto v = receiver.receive_for(20s))
            got.push_back(*v);
        else
            break;
    }
    producer.join();
    ASSERT_EQ(got.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(got[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(receiver.disconnected());
    EXPECT_FALSE(receiver.try_receive().has_value());

    auto [lonely, gone] = make_channel<int>();
    gone.release();
    EXPECT_FALSE(lonely.send(1));
}

TEST(MonitorRuntime, SamplesKeepTheSecondsOfTheirMeasurementThroughAStalledInterface) {
    Machine m;
    m.report_probe->reports = {report_at(61.0)};
    m.readings_probe->cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
    m.sensors->temperatures = {
        std::unexpected(hal::HalError::access_denied("PawnIO exige des droits administrateur (erreur 5)"))};
    m.sensors->powers = {std::unexpected(hal::HalError::unavailable("compteur d'énergie absent"))};
    ThermalHistory history;
    history.start = m.clock->now();
    MonitorRuntime runtime(m.sources(), history.start);
    ASSERT_TRUE(runtime.start_report_and_readings());

    // The first report and sample are done (the measurement failed at once: no wait for it).
    ASSERT_TRUE(m.clock->await_waits(2));
    // The interface thread is busy (a long powercfg run) while three more seconds pass.
    for (int second = 1; second <= 3; ++second) {
        m.clock->advance(1s);
        ASSERT_TRUE(m.clock->await_waits(2 + second));
    }
    EXPECT_TRUE(runtime.drain_samples(history));
    ASSERT_EQ(history.samples.size(), 4u);
    for (std::uint64_t i = 0; i < 4; ++i) EXPECT_EQ(history.samples[i].elapsed_s, i);
    EXPECT_EQ(history.samples[3].sample.frequency_mhz, 2400.0);
    // The report reached the reading thread: its temperature stands in for the refused driver reading.
    EXPECT_EQ(history.samples[3].sample.temperature_c, 61.0);
    EXPECT_EQ(history.samples[3].sample.load_percent, 20.0);
    EXPECT_FALSE(runtime.drain_samples(history));

    EXPECT_TRUE(runtime.take_failures(history, english_texts()));
    EXPECT_EQ(history.temperature_failure, std::nullopt);
    EXPECT_EQ(history.power_failure, "ressource non disponible : compteur d'énergie absent");
    EXPECT_FALSE(runtime.take_failures(history, english_texts()));  // taken: nothing new until the next step

    const auto outcome = runtime.stop();
    EXPECT_TRUE(outcome.reader_joined);
    EXPECT_TRUE(outcome.standby_joined);
    EXPECT_TRUE(outcome.report_joined);
    EXPECT_TRUE(outcome.frames_joined);
    EXPECT_GE(m.report_probe->report_runs.load(), 1);
}

// Stalls the reads of one source, from the first that `stall` is armed for, until released.
struct Stall {
    std::atomic<bool> armed{false};
    Gate stalled, release;
    std::function<void()> hook() {
        return [this] {
            if (!armed.exchange(false)) return;
            stalled.open();
            release.wait(60s);
        };
    }
};

// Takes the samples as the status tick does, until the one of `second` has come (bounded).
bool intake_until(MonitorRuntime& runtime, ThermalHistory& history, std::uint64_t second) {
    return testing::eventually([&] {
        runtime.check_stuck_reads();
        runtime.drain_samples(history);
        return !history.samples.empty() && history.samples.back().elapsed_s >= second;
    });
}

// Each source stalled in turn from the step of second 1 on, while the status tick takes the
// samples half a second into each second, as the program does. The reading thread stuck in the
// read loses its turn at the next intake; the other takes it and reads every other source: only
// the stalled source's figure goes missing, and its note says for how long. The power stays shown
// while its last measurement is current (2 s).
TEST(MonitorRuntime, EachStalledSourceBlanksOnlyItself) {
    struct Expected {
        const char* temperature;
        const char* frequency;
        const char* power;
        const char* note;  // of the missing figure's card, at second 4
    };
    const struct Case {
        const char* name;
        ReadingSource source;
        Expected at_4;
    } cases[] = {
        {"temperature", ReadingSource::Temperature, {"\u2014", "2400 MHz", "8.0 W", "no reading for 4 s"}},
        {"energy counter", ReadingSource::EnergyCounter, {"55.0 \u00b0C", "2400 MHz", "\u2014", "no reading for 3 s"}},
        {"core counters", ReadingSource::CoreCounters, {"55.0 \u00b0C", "\u2014", "8.0 W", "max 2400 MHz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.readings_probe->cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
        m.sensors->temperatures = {55.0};
        m.sensors->powers = {8.0};
        auto stall = std::make_shared<Stall>();
        switch (c.source) {
            case ReadingSource::Temperature:
                m.sensors->on_temperature = stall->hook();
                break;
            case ReadingSource::EnergyCounter:
                m.sensors->on_power = stall->hook();
                break;
            case ReadingSource::CoreCounters:
                m.readings_probe->on_cores = stall->hook();
                break;
        }
        ThermalHistory history;
        history.start = m.clock->now();
        MonitorRuntime runtime(m.sources(), history.start);
        ASSERT_TRUE(runtime.start_report_and_readings());
        ASSERT_TRUE(m.clock->await_waits(2));  // the report's, and the measurement's of second 0
        ASSERT_TRUE(intake_until(runtime, history, 0));

        stall->armed = true;
        m.clock->advance(1s);
        ASSERT_TRUE(stall->stalled.wait());
        m.clock->advance(500ms);  // the intake of second 1 finds the read stuck
        for (std::uint64_t second = 1; second <= 4; ++second) {
            ASSERT_TRUE(intake_until(runtime, history, second)) << second;
            const MonitorSample& sample = history.samples.back().sample;
            EXPECT_EQ(history.samples.back().elapsed_s, second);
            if (c.source != ReadingSource::Temperature) {
                EXPECT_EQ(sample.temperature_c, 55.0) << second;
            }
            if (c.source != ReadingSource::CoreCounters) {
                EXPECT_EQ(sample.frequency_mhz, 2400.0) << second;
            }
            if (c.source != ReadingSource::EnergyCounter) {
                EXPECT_EQ(sample.package_power_w, 8.0) << second;
            }
            runtime.take_failures(history, english_texts());
            if (second < 4) m.clock->advance(second == 1 ? 500ms : 1s);  // to the next second's step
        }
        EXPECT_FALSE(record_missing_seconds(history, runtime.present_second(), english_texts()));
        const auto cards = build_thermal_cards(history, english_texts());
        EXPECT_EQ(cards[0].value, c.at_4.temperature);
        EXPECT_EQ(cards[1].value, c.at_4.frequency);
        EXPECT_EQ(cards[2].value, c.at_4.power);
        const std::size_t missing = c.source == ReadingSource::Temperature    ? 0
                                    : c.source == ReadingSource::CoreCounters ? 1
                                                                              : 2;
        EXPECT_EQ(cards[missing].footnote, c.at_4.note);

        stall->release.open();
        const auto outcome = runtime.stop();
        EXPECT_TRUE(outcome.reader_joined);
        EXPECT_TRUE(outcome.standby_joined);
    }
}

// The temperature read of second 1 stalls while the interface thread is away for nine seconds:
// nothing hands the turn over, the history's present moves on without samples, the seconds whose
// sample is overdue are recorded without readings and both notes say how long none came. The
// first intake hands the turn over: the other reading thread's step, stamped with the present
// second, has the figures again (the report's temperature standing in); the stalled step's sample
// is never sent.
TEST(MonitorRuntime, AStalledReadThatNobodyNoticesLeavesItsSecondsWithoutReadings) {
    Machine m;
    m.report_probe->reports = {report_at(61.0)};
    m.readings_probe->cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
    m.sensors->temperatures = {55.0};
    m.sensors->powers = {8.0};
    auto stall = std::make_shared<Stall>();
    m.sensors->on_temperature = stall->hook();
    ThermalHistory history;
    history.start = m.clock->now();
    MonitorRuntime runtime(m.sources(), history.start);
    ASSERT_TRUE(runtime.start_report_and_readings());
    ASSERT_TRUE(m.clock->await_waits(2));
    ASSERT_TRUE(intake_until(runtime, history, 0));
    stall->armed = true;
    m.clock->advance(1s);
    ASSERT_TRUE(stall->stalled.wait());
    m.clock->advance(9s);

    EXPECT_EQ(runtime.present_second(), 10u);
    EXPECT_TRUE(record_missing_seconds(history, runtime.present_second(), english_texts()));
    ASSERT_EQ(history.samples.size(), 9u);
    EXPECT_EQ(history.samples[0].sample.temperature_c, 55.0);
    for (std::uint64_t i = 1; i < 9; ++i) EXPECT_EQ(history.samples[i], (ThermalSample{MonitorSample{}, i, true})) << i;
    EXPECT_EQ(history.temperature_failure, "no reading for 10 s");
    EXPECT_EQ(history.power_failure, "no reading for 10 s");

    ASSERT_TRUE(intake_until(runtime, history, 10));
    ASSERT_EQ(history.samples.size(), 10u);
    const MonitorSample& present = history.samples.back().sample;
    EXPECT_EQ(present.temperature_c, 61.0);
    EXPECT_EQ(present.frequency_mhz, 2400.0);
    EXPECT_EQ(present.package_power_w, std::nullopt) << "measured 9 s before";
    stall->release.open();
    const auto outcome = runtime.stop();
    EXPECT_TRUE(outcome.reader_joined);
    runtime.drain_samples(history);
    EXPECT_EQ(history.samples.back().elapsed_s, 10u) << "nothing came of the stalled step";
}

// The status tick's intake: half a second into each of the history's seconds.
TEST(MonitorRuntime, TheIntakeIsHalfASecondIntoEachSecond) {
    Machine m;
    const MonitorTimePoint start = m.clock->now() + 3s;
    MonitorRuntime runtime(m.sources(), start);
    EXPECT_EQ(runtime.next_intake(start - 2s), start + 500ms) << "before the history";
    EXPECT_EQ(runtime.next_intake(start), start + 500ms);
    EXPECT_EQ(runtime.next_intake(start + 500ms), start + 1500ms) << "the next one, once it has come";
    EXPECT_EQ(runtime.next_intake(start + 7900ms), start + 8500ms);
}

TEST(MonitorRuntime, TheReportRunsEveryFiveSeconds) {
    Machine m;
    m.report_probe->reports = {report_at(50.0)};
    MonitorRuntime runtime(m.sources(), m.clock->now());
    ASSERT_TRUE(runtime.start_report_and_readings());
    ASSERT_TRUE(m.clock->await_waits(2));
    EXPECT_EQ(m.report_probe->report_runs.load(), 1);
    for (int second = 1; second <= 5; ++second) {
        m.clock->advance(1s);
        // The reading thread's next step (its measurement fails at once, unscripted); at 5 s the
        // report's too.
        ASSERT_TRUE(m.clock->await_waits(2 + second + (second == 5 ? 1 : 0)));
    }
    EXPECT_EQ(m.report_probe->report_runs.load(), 2);
    ASSERT_NE(copy_report(*runtime.snapshot()), nullptr);
    runtime.stop();
}

TEST(MonitorRuntime, AnExceptionFromOneRunIsThatRunsFailureAndTheThreadsGoOn) {
    Machine m;
    // The first report run and the first power reading throw; the later ones answer.
    m.report_probe->on_report = [probe = m.report_probe.get()] {
        if (probe->report_runs.load() == 1) throw std::runtime_error("dossier illisible");
    };
    m.report_probe->reports = {report_at(50.0)};
    auto power_reads = std::make_shared<std::atomic<int>>(0);
    m.sensors->on_power = [power_reads] {
        if (++*power_reads == 1) throw std::runtime_error("compteur perdu");
    };
    m.sensors->temperatures = {42.0};
    m.sensors->powers = {7.5};
    ThermalHistory history;
    history.start = m.clock->now();
    MonitorRuntime runtime(m.sources(), history.start);
    ASSERT_TRUE(runtime.start_report_and_readings());

    // The threads finished their first run and wait (the failed measurement without its wait).
    ASSERT_TRUE(m.clock->await_waits(2));
    EXPECT_EQ(copy_report(*runtime.snapshot()), nullptr);
    // The sample of second 1 has the measurement of second 0; its own measurement waits.
    m.clock->advance(1s);
    ASSERT_TRUE(m.clock->await_waits(3));
    EXPECT_TRUE(runtime.drain_samples(history));
    ASSERT_EQ(history.samples.size(), 2u);
    EXPECT_FALSE(history.samples[1].sample.package_power_w);
    EXPECT_TRUE(runtime.take_failures(history, english_texts()));
    EXPECT_EQ(history.power_failure, "ressource non disponible : erreur inattendue : compteur perdu");

    for (int second = 2; second <= 5; ++second) {
        m.clock->advance(1s);
        // The reading thread twice a second (its next step, its measurement); at 5 s the report too.
        ASSERT_TRUE(m.clock->await_waits(1 + 2 * second + (second == 5 ? 1 : 0)));
    }
    EXPECT_EQ(m.report_probe->report_runs.load(), 2);
    EXPECT_NE(copy_report(*runtime.snapshot()), nullptr);  // the next run went through
    EXPECT_TRUE(runtime.drain_samples(history));
    EXPECT_EQ(history.samples.back().sample.package_power_w, 7.5);
    const auto outcome = runtime.stop();
    EXPECT_TRUE(outcome.report_joined);
    EXPECT_TRUE(outcome.reader_joined);
}

TEST(MonitorRuntime, StopLeavesAReportRunInProgressToFinishOnItsOwn) {
    Machine m;
    auto running = std::make_shared<Gate>();
    auto finish = std::make_shared<Gate>();
    m.report_probe->on_report = [running, finish] {
        running->open();
        finish->wait();
    };
    m.report_probe->reports = {report_at(50.0)};
    MonitorTiming timing;
    timing.join_limit = 50ms;
    auto runtime = std::make_unique<MonitorRuntime>(m.sources(), m.clock->now(), timing);
    ASSERT_TRUE(runtime->start_report_and_readings());
    ASSERT_TRUE(running->wait());
    const auto outcome = runtime->stop();
    EXPECT_FALSE(outcome.report_joined);
    EXPECT_TRUE(outcome.reader_joined);
    runtime.reset();  // the runtime is gone; the report thread still owns what it uses
    finish->open();
}

TEST(MonitorStop, EachThreadHasItsOwnWait) {
    Machine m;
    // The reading thread is stuck in its first reading for the whole stop.
    auto sampling = std::make_shared<Gate>();
    auto unstick = std::make_shared<Gate>();
    m.sensors->on_temperature = [sampling, unstick] {
        sampling->open();
        unstick->wait(60s);
    };
    // The report run in progress ends a while after the reading thread's own wait has run out.
    auto reporting = std::make_shared<Gate>();
    auto report_done = std::make_shared<Gate>();
    m.report_probe->on_report = [reporting, report_done] {
        reporting->open();
        report_done->wait(60s);
    };
    m.report_probe->reports = {report_at(50.0)};
    MonitorTiming timing;
    timing.join_limit = 2s;
    timing.stop_limit = 20s;
    auto runtime = std::make_unique<MonitorRuntime>(m.sources(), m.clock->now(), timing);
    ASSERT_TRUE(runtime->start_report_and_readings());
    ASSERT_TRUE(sampling->wait());
    ASSERT_TRUE(reporting->wait());

    std::thread slow_report([report_done] {
        std::this_thread::sleep_for(3s);  // the report run's own length, not a synchronisation
        report_done->open();
    });
    const auto outcome = runtime->stop();
    slow_report.join();
    EXPECT_FALSE(outcome.reader_joined);
    EXPECT_TRUE(outcome.standby_joined);
    EXPECT_TRUE(outcome.report_joined);  // joined within its own two seconds
    EXPECT_TRUE(outcome.frames_joined);
    runtime.reset();
    unstick->open();
}

TEST(MonitorRuntime, FrameRatesReachTheOverlayAndTheCounterStops) {
    Machine m;
    auto sent = std::make_shared<Gate>();
    auto lose = std::make_shared<Gate>();
    struct Frames final : FrameSource {
        std::shared_ptr<DrivenClock> clock;
        std::shared_ptr<Gate> sent, lose;
        int acquired = 0;
        bool open() override { return true; }
        Acquire acquire_next_frame(std::chrono::milliseconds) override {
            if (++acquired <= 50) {
                clock->advance(20ms);
                return {Acquired::Frame, 1};
            }
            // The 50 frames of one second were counted and their rate sent.
            sent->open();
            lose->wait();
            return {Acquired::AccessLost, 0};
        }
        bool release_frame() override { return true; }
        void close() override {}
    };
    m.frames = [clock = m.clock, sent, lose] {
        auto frames = std::make_unique<Frames>();
        frames->clock = clock;
        frames->sent = sent;
        frames->lose = lose;
        return frames;
    };
    MonitorRuntime runtime(m.sources(), m.clock->now());
    EXPECT_EQ(runtime.latest_frame_rate(), std::nullopt);  // not started: no rate
    runtime.start_frame_counter();
    ASSERT_TRUE(sent->wait());
    EXPECT_EQ(runtime.latest_frame_rate(), 50u);
    EXPECT_EQ(runtime.latest_frame_rate(), std::nullopt);  // nothing new this second
    lose->open();
    ASSERT_TRUE(m.clock->await_waits(1));  // the pause before a new set-up
    EXPECT_TRUE(runtime.stop().frames_joined);
}

TEST(MonitorRuntime, ThePlatformFrameCounterStopsWhenAsked) {
    Machine m;
    m.frames = [] { return platform_frame_source(); };
    MonitorRuntime runtime(m.sources(), m.clock->now());
    runtime.start_frame_counter();
    EXPECT_TRUE(runtime.stop().frames_joined);
}

TEST(MonitorRuntime, StoppingTwiceOrWithoutStartingIsHarmless) {
    Machine m;
    MonitorRuntime idle(m.sources(), m.clock->now());
    EXPECT_TRUE(idle.stop().report_joined);
    EXPECT_TRUE(idle.stop().reader_joined);
    ThermalHistory history;
    EXPECT_FALSE(idle.drain_samples(history));
    EXPECT_TRUE(idle.start_report_and_readings());  // after a stop nothing starts
    EXPECT_EQ(m.report_probe->report_runs.load(), 0);
}

// Linux keeps 15 bytes of a thread's name: every name the program gives its threads fits whole,
// and names one role.
TEST(ThreadNames, EachFitsWholeAndNamesOneRole) {
    std::set<std::string_view> names;
    for (const ThreadRole role : kThreadRoles) {
        EXPECT_LE(thread_name(role).size(), 15u) << thread_name(role);
        EXPECT_TRUE(names.insert(thread_name(role)).second) << thread_name(role);
    }
    EXPECT_EQ(names.size(), 5u);
}

}  // namespace
}  // namespace velarin::ui
