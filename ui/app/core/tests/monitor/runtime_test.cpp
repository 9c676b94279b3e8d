// The monitoring threads for real: started, fed by a clock the test advances, taken in as the
// program's beat does, and stopped. These tests also run under ThreadSanitizer.
#include "velarin/ui/monitor/runtime.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "runtime_fixture.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/monitor/turns.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
using testing::DrivenClock;
using testing::Gate;
using testing::Machine;
using testing::Screen;
using testing::ScriptedProbe;
using testing::ScriptedSensors;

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

// The readings keep the seconds of their step while the interface thread is away, and each
// sent second tells the interface thread once.
TEST(MonitorRuntime, SecondsKeepTheSecondsOfTheirStepThroughABusyInterface) {
    Machine m;
    m.report_probe->reports = {report_at(61.0)};
    m.readings_probe->cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
    m.sensors->temperatures = {
        std::unexpected(hal::HalError::access_denied("PawnIO exige des droits administrateur (erreur 5)"))};
    m.sensors->powers = {std::unexpected(hal::HalError::unavailable("compteur d'énergie absent"))};
    Screen screen(m.clock->now());
    MonitorRuntime runtime(m.sources(), screen.thermal.start);
    std::atomic<int> told{0};
    ASSERT_TRUE(runtime.start_report_and_readings([&] { ++told; }));

    // The first report and second are done (the measurement failed at once: no wait for it).
    ASSERT_TRUE(m.waited(2));
    // The interface thread is busy (a long powercfg run) while three more seconds pass.
    for (int second = 1; second <= 3; ++second) {
        m.clock->advance(1s);
        ASSERT_TRUE(m.waited());
    }
    EXPECT_EQ(told.load(), 4);
    EXPECT_TRUE(screen.take(runtime));
    ASSERT_EQ(screen.thermal.samples.size(), 4u);
    for (std::uint64_t i = 0; i < 4; ++i) EXPECT_EQ(screen.thermal.samples[i].elapsed_s, i);
    const MonitorSample& newest = screen.thermal.samples[3].sample;
    EXPECT_EQ(newest.frequency_mhz, 2400.0);
    // The report reached the reading thread: its temperature stands in for the refused driver
    // reading, said so, three seconds old.
    EXPECT_EQ(newest.temperature_c, 61.0);
    EXPECT_TRUE(newest.temperature_from_report);
    EXPECT_EQ(newest.report_age_s, 3u);
    EXPECT_EQ(newest.load_percent, 20.0);
    EXPECT_EQ(screen.thermal.power_failure, "processor power not measurable on this machine");
    EXPECT_FALSE(screen.take(runtime)) << "taken: nothing new until the next step";

    const auto outcome = runtime.stop();
    EXPECT_TRUE(outcome.reader_joined);
    EXPECT_TRUE(outcome.standby_joined);
    EXPECT_TRUE(outcome.report_joined);
    EXPECT_TRUE(outcome.frames_joined);
    EXPECT_GE(m.report_probe->report_runs.load(), 1);
}

// The temperature read of second 1 stalls while the interface thread is away for nine seconds:
// nothing hands the turn over, the history's present moves on without readings, the seconds
// whose readings are overdue are recorded without any and the notes say how long none came. The
// first look at the stuck reads hands the turn over: the stand-by's step, stamped with the present
// second, has the figures again (the report's temperature standing in); the stalled step's second
// is never sent.
TEST(MonitorRuntime, AStalledReadThatNobodyNoticesLeavesItsSecondsWithoutReadings) {
    Machine m;
    m.report_probe->reports = {report_at(61.0)};
    m.answering();
    m.sensors->powers = {std::unexpected(hal::HalError::unavailable("compteur d'énergie absent"))};
    auto stall = std::make_shared<testing::Stall>();
    testing::stall_source(m, ReadingSource::Temperature, stall);
    Screen screen(m.clock->now());
    MonitorRuntime runtime(m.sources(), screen.thermal.start, testing::one_report());
    ASSERT_TRUE(testing::start_to_second_0(m, screen, runtime, false));
    stall->armed = true;
    m.clock->advance(1s);
    ASSERT_TRUE(stall->stalled.wait());
    m.clock->advance(9s);

    EXPECT_EQ(runtime.present_second(), 10u);
    EXPECT_TRUE(screen.take(runtime));
    ThermalHistory& history = screen.thermal;
    ASSERT_EQ(history.samples.size(), 9u);
    EXPECT_EQ(history.samples[0].sample.temperature_c, 55.0);
    for (std::uint64_t i = 1; i < 9; ++i) EXPECT_EQ(history.samples[i], (ThermalSample{MonitorSample{}, i, true})) << i;
    EXPECT_EQ(history.temperature_failure, "no reading for 10 s");
    EXPECT_EQ(history.power_failure, "no reading for 10 s");
    EXPECT_EQ(screen.monitor.histories.memory_used.size(), 9u) << "one entry a second, the overdue ones absent";
    EXPECT_EQ(screen.monitor.histories.late_note(ReadingSource::Memory), "no reading for 10 s");

    EXPECT_TRUE(runtime.check_stuck_reads());
    ASSERT_TRUE(screen.until_second(runtime, 10));
    ASSERT_EQ(history.samples.size(), 10u);
    const MonitorSample& present = history.samples.back().sample;
    EXPECT_EQ(present.temperature_c, 61.0) << "the report's, current while its thread waits an hour";
    EXPECT_TRUE(present.temperature_from_report);
    EXPECT_EQ(present.frequency_mhz, 2400.0);
    EXPECT_EQ(screen.monitor.histories.memory_used.back(), 75.0);
    EXPECT_EQ(screen.monitor.histories.late_note(ReadingSource::Memory), std::nullopt);
    stall->release.open();
    const auto outcome = runtime.stop();
    EXPECT_TRUE(outcome.reader_joined);
    screen.take(runtime);
    EXPECT_EQ(history.samples.back().elapsed_s, 10u) << "nothing came of the stalled step";
}

// The interface thread looks for a second that did not come three quarters into it, and only for
// a second whose readings it has not taken yet.
TEST(MonitorRuntime, TheIntakeIsThreeQuartersIntoTheFirstSecondNotTaken) {
    Machine m;
    m.answering();
    const MonitorTimePoint start = m.clock->now() + 3s;
    MonitorRuntime runtime(m.sources(), start);
    EXPECT_EQ(runtime.next_intake(start - 2s), start + 750ms) << "before the history";
    EXPECT_EQ(runtime.next_intake(start), start + 750ms);
    EXPECT_EQ(runtime.next_intake(start + 750ms), start + 1750ms) << "the next one, once it has come";
    EXPECT_EQ(runtime.next_intake(start + 7900ms), start + 8750ms);

    MonitorRuntime started(m.sources(), m.clock->now());
    ASSERT_TRUE(started.start_report_and_readings());
    ASSERT_TRUE(m.waited(2));
    m.clock->advance(400ms);
    ASSERT_TRUE(m.waited());
    ASSERT_EQ(started.take_seconds().size(), 1u);
    EXPECT_EQ(started.next_intake(m.clock->now()), m.clock->now() + 1350ms) << "second 0 taken: second 1's";
    started.stop();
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
    ASSERT_NE(copy_report(*runtime.snapshot()).report, nullptr);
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
        if (++*power_reads == 2) throw std::runtime_error("compteur perdu");
    };
    m.sensors->temperatures = {42.0};
    m.sensors->powers = {7.5};
    Screen screen(m.clock->now());
    MonitorRuntime runtime(m.sources(), screen.thermal.start);
    ASSERT_TRUE(runtime.start_report_and_readings());

    // The threads finished their first run and wait (the first second sent, its measurement under way).
    ASSERT_TRUE(m.waited(2));
    EXPECT_EQ(copy_report(*runtime.snapshot()).report, nullptr);
    // Second 1's measurement throws: failed at once, without its wait.
    m.clock->advance(1s);
    ASSERT_TRUE(m.waited(2));
    EXPECT_TRUE(screen.take(runtime));
    ASSERT_EQ(screen.thermal.samples.size(), 2u);
    EXPECT_FALSE(screen.thermal.samples[1].sample.package_power_w);
    EXPECT_EQ(screen.thermal.power_failure, "processor power not measurable on this machine");

    // Each later second's measurement, 400 ms long; at 5 s the report runs again.
    for (int second = 2; second <= 5; ++second) {
        m.clock->advance(second == 2 ? 1000ms : 600ms);
        ASSERT_TRUE(m.waited(second == 5 ? 2 : 1));
        m.clock->advance(400ms);
        ASSERT_TRUE(m.waited());
    }
    EXPECT_EQ(m.report_probe->report_runs.load(), 2);
    EXPECT_NE(copy_report(*runtime.snapshot()).report, nullptr);  // the next run went through
    EXPECT_TRUE(screen.take(runtime));
    EXPECT_EQ(screen.thermal.samples.back().elapsed_s, 5u);
    EXPECT_EQ(screen.thermal.samples.back().sample.package_power_w, 7.5);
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
    EXPECT_TRUE(idle.take_seconds().empty());
    EXPECT_FALSE(idle.check_stuck_reads());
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
    EXPECT_EQ(names.size(), std::size(kThreadRoles));
}

}  // namespace
}  // namespace velarin::ui
