// The monitoring threads for real: started, fed by a clock the test advances, drained as the
// status and overlay ticks do, and stopped. These tests also run under ThreadSanitizer.
#include "velarin/ui/monitor/runtime.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "fakes.hpp"
#include "velarin/ui/monitor/thermal.hpp"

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
    std::shared_ptr<ScriptedProbe> sampler_probe = std::make_shared<ScriptedProbe>();
    std::shared_ptr<ScriptedSensors> sensors = std::make_shared<ScriptedSensors>();
    std::function<std::unique_ptr<FrameSource>()> frames;

    MonitorSources sources() const { return {report_probe, sampler_probe, sensors, frames, clock}; }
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
    m.sampler_probe->cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
    m.sensors->temperatures = {
        std::unexpected(hal::HalError::access_denied("PawnIO exige des droits administrateur (erreur 5)"))};
    m.sensors->powers = {std::unexpected(hal::HalError::unavailable("compteur d'énergie absent"))};
    ThermalHistory history;
    history.start = m.clock->now();
    MonitorRuntime runtime(m.sources(), history.start);
    ASSERT_TRUE(runtime.start_report_and_sampler());

    ASSERT_TRUE(m.clock->await_waits(3));  // the first report, measurement and sample are done
    // The interface thread is busy (a long powercfg run) while three more seconds pass.
    for (int second = 1; second <= 3; ++second) {
        m.clock->advance(1s);
        ASSERT_TRUE(m.clock->await_waits(3 + 2 * second));
    }
    EXPECT_TRUE(runtime.drain_samples(history));
    ASSERT_EQ(history.samples.size(), 4u);
    for (std::uint64_t i = 0; i < 4; ++i) EXPECT_EQ(history.samples[i].elapsed_s, i);
    EXPECT_EQ(history.samples[3].sample.frequency_mhz, 2400.0);
    // The report reached the sampler: its temperature stands in for the refused driver reading.
    EXPECT_EQ(history.samples[3].sample.temperature_c, 61.0);
    EXPECT_EQ(history.samples[3].sample.load_percent, 20.0);
    EXPECT_FALSE(runtime.drain_samples(history));

    EXPECT_TRUE(runtime.take_failures(history, english_texts()));
    EXPECT_EQ(history.temperature_failure, std::nullopt);
    EXPECT_EQ(history.power_failure, "ressource non disponible : compteur d'énergie absent");
    EXPECT_FALSE(runtime.take_failures(history, english_texts()));  // taken: nothing new until the next step

    const auto outcome = runtime.stop();
    EXPECT_TRUE(outcome.sampler_joined);
    EXPECT_TRUE(outcome.power_joined);
    EXPECT_TRUE(outcome.report_joined);
    EXPECT_TRUE(outcome.frames_joined);
    EXPECT_GE(m.report_probe->report_runs.load(), 1);
}

// The sampler's step of second 1 stalls in its temperature reading while nine seconds pass: the
// history's present moves on without it, the seconds whose sample is overdue are recorded without
// readings and both notes say how long none came, and the stalled step's sample, when it comes at
// last, is dropped; the step that follows at once, stamped with the present second, has the
// figures again.
TEST(MonitorRuntime, AStalledStepLeavesItsSecondsWithoutReadings) {
    Machine m;
    m.report_probe->reports = {report_at(61.0)};
    m.sampler_probe->cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
    m.sensors->temperatures = {55.0};
    m.sensors->powers = {8.0};
    Gate stalled, release;
    std::atomic<int> temperature_readings{0};
    m.sensors->on_temperature = [&] {
        if (++temperature_readings == 2) {
            stalled.open();
            release.wait();
        }
    };
    std::mutex mutex;
    std::condition_variable sent_cv;
    int sent = 0;
    ThermalHistory history;
    history.start = m.clock->now();
    MonitorRuntime runtime(m.sources(), history.start);
    ASSERT_TRUE(runtime.start_report_and_sampler([&] {
        std::lock_guard lock(mutex);
        ++sent;
        sent_cv.notify_all();
    }));
    const auto await_sent = [&](int count) {
        std::unique_lock lock(mutex);
        return sent_cv.wait_for(lock, 20s, [&] { return sent >= count; });
    };

    ASSERT_TRUE(m.clock->await_waits(3));  // each thread's first step is done
    m.clock->advance(1s);
    ASSERT_TRUE(stalled.wait());
    ASSERT_TRUE(m.clock->await_waits(4));  // the report's first, the power's first two, the sampler's first
    m.clock->advance(9s);
    EXPECT_EQ(runtime.present_second(), 10u);
    runtime.drain_samples(history);
    EXPECT_TRUE(record_missing_seconds(history, runtime.present_second(), english_texts()));
    ASSERT_EQ(history.samples.size(), 9u);
    EXPECT_EQ(history.samples[0].sample.temperature_c, 55.0);
    for (std::uint64_t i = 1; i < 9; ++i) EXPECT_EQ(history.samples[i], (ThermalSample{MonitorSample{}, i, true})) << i;
    EXPECT_EQ(history.temperature_failure, "no reading for 10 s");
    EXPECT_EQ(history.power_failure, "no reading for 10 s");

    ASSERT_TRUE(m.clock->await_waits(6));  // the power's and the report's steps at 10 s are done
    release.open();
    ASSERT_TRUE(await_sent(3));  // the stalled step's, then the present second's
    runtime.drain_samples(history);
    EXPECT_FALSE(record_missing_seconds(history, runtime.present_second(), english_texts()));
    ASSERT_EQ(history.samples.size(), 10u) << "the stalled step's sample of second 1 is dropped";
    EXPECT_EQ(history.samples.back().elapsed_s, 10u);
    EXPECT_EQ(history.samples.back().sample.temperature_c, 55.0);
    runtime.stop();
}

// Only the energy counter is slow: its reading stalls while five seconds pass. Every second's
// sample still comes in time with its temperature and frequency; the power is absent once the
// last measurement is more than 2 s old, and its note says for how long, not that the machine
// cannot measure it.
TEST(MonitorRuntime, ASlowEnergyCounterLeavesTheOtherReadingsCurrent) {
    Machine m;
    m.sampler_probe->cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
    m.sensors->temperatures = {55.0};
    m.sensors->powers = {8.0};
    Gate stalled, release;
    std::atomic<int> power_readings{0};
    m.sensors->on_power = [&] {
        if (++power_readings == 2) {
            stalled.open();
            release.wait();
        }
    };
    ThermalHistory history;
    history.start = m.clock->now();
    MonitorRuntime runtime(m.sources(), history.start);
    ASSERT_TRUE(runtime.start_report_and_sampler());
    ASSERT_TRUE(m.clock->await_waits(3));  // the report, the first measurement and the first sample
    m.clock->advance(1s);
    ASSERT_TRUE(stalled.wait());  // the measurement of second 1 hangs
    // From now on only the report thread (at 5 s) and the sampler wait.
    int waits = 4;
    ASSERT_TRUE(m.clock->await_waits(waits));
    for (int second = 2; second <= 5; ++second) {
        m.clock->advance(1s);
        waits += second == 5 ? 2 : 1;
        ASSERT_TRUE(m.clock->await_waits(waits));
        runtime.drain_samples(history);
        EXPECT_FALSE(record_missing_seconds(history, runtime.present_second(), english_texts()));
        ASSERT_FALSE(history.samples.empty());
        EXPECT_EQ(history.samples.back().elapsed_s, static_cast<std::uint64_t>(second));
        EXPECT_EQ(history.samples.back().sample.temperature_c, 55.0) << second;
        EXPECT_EQ(history.samples.back().sample.frequency_mhz, 2400.0) << second;
    }
    EXPECT_EQ(history.samples.back().sample.package_power_w, std::nullopt);
    EXPECT_TRUE(runtime.take_failures(history, english_texts()));
    EXPECT_EQ(history.temperature_failure, std::nullopt);
    EXPECT_EQ(history.power_failure, "no reading for 5 s");
    const auto cards = build_thermal_cards(history, english_texts());
    EXPECT_EQ(cards[0].value, "55.0 \u00b0C");
    EXPECT_EQ(cards[2].value, "\u2014");
    EXPECT_EQ(cards[2].footnote, "no reading for 5 s");

    release.open();
    const auto outcome = runtime.stop();
    EXPECT_TRUE(outcome.power_joined);
    EXPECT_TRUE(outcome.sampler_joined);
}

TEST(MonitorRuntime, TheReportRunsEveryFiveSeconds) {
    Machine m;
    m.report_probe->reports = {report_at(50.0)};
    MonitorRuntime runtime(m.sources(), m.clock->now());
    ASSERT_TRUE(runtime.start_report_and_sampler());
    ASSERT_TRUE(m.clock->await_waits(3));
    EXPECT_EQ(m.report_probe->report_runs.load(), 1);
    for (int second = 1; second <= 5; ++second) {
        m.clock->advance(1s);
        // The power and sampler threads every second; at 5 s the report thread too.
        ASSERT_TRUE(m.clock->await_waits(3 + 2 * second + (second == 5 ? 1 : 0)));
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
    ASSERT_TRUE(runtime.start_report_and_sampler());

    ASSERT_TRUE(m.clock->await_waits(3));  // the threads finished their first run and wait
    EXPECT_EQ(copy_report(*runtime.snapshot()), nullptr);
    // The sample of second 1 has the measurement of second 0.
    m.clock->advance(1s);
    ASSERT_TRUE(m.clock->await_waits(5));
    EXPECT_TRUE(runtime.drain_samples(history));
    ASSERT_EQ(history.samples.size(), 2u);
    EXPECT_FALSE(history.samples[1].sample.package_power_w);
    EXPECT_TRUE(runtime.take_failures(history, english_texts()));
    EXPECT_EQ(history.power_failure, "ressource non disponible : erreur inattendue : compteur perdu");

    for (int second = 2; second <= 5; ++second) {
        m.clock->advance(1s);
        ASSERT_TRUE(m.clock->await_waits(3 + 2 * second + (second == 5 ? 1 : 0)));
    }
    EXPECT_EQ(m.report_probe->report_runs.load(), 2);
    EXPECT_NE(copy_report(*runtime.snapshot()), nullptr);  // the next run went through
    EXPECT_TRUE(runtime.drain_samples(history));
    EXPECT_EQ(history.samples.back().sample.package_power_w, 7.5);
    const auto outcome = runtime.stop();
    EXPECT_TRUE(outcome.report_joined);
    EXPECT_TRUE(outcome.sampler_joined);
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
    ASSERT_TRUE(runtime->start_report_and_sampler());
    ASSERT_TRUE(running->wait());
    const auto outcome = runtime->stop();
    EXPECT_FALSE(outcome.report_joined);
    EXPECT_TRUE(outcome.sampler_joined);
    runtime.reset();  // the runtime is gone; the report thread still owns what it uses
    finish->open();
}

TEST(MonitorStop, EachThreadHasItsOwnWait) {
    Machine m;
    // The sampler is stuck in its first reading for the whole stop.
    auto sampling = std::make_shared<Gate>();
    auto unstick = std::make_shared<Gate>();
    m.sensors->on_temperature = [sampling, unstick] {
        sampling->open();
        unstick->wait(60s);
    };
    // The report run in progress ends a while after the sampler's own wait has run out.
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
    ASSERT_TRUE(runtime->start_report_and_sampler());
    ASSERT_TRUE(sampling->wait());
    ASSERT_TRUE(reporting->wait());

    std::thread slow_report([report_done] {
        std::this_thread::sleep_for(3s);  // the report run's own length, not a synchronisation
        report_done->open();
    });
    const auto outcome = runtime->stop();
    slow_report.join();
    EXPECT_FALSE(outcome.sampler_joined);
    EXPECT_TRUE(outcome.power_joined);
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
    EXPECT_TRUE(idle.stop().sampler_joined);
    ThermalHistory history;
    EXPECT_FALSE(idle.drain_samples(history));
    EXPECT_TRUE(idle.start_report_and_sampler());  // after a stop nothing starts
    EXPECT_EQ(m.report_probe->report_runs.load(), 0);
}

}  // namespace
}  // namespace velarin::ui
