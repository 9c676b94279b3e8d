#include "velarin/ui/monitor/reading_threads.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <stdexcept>

#include "fakes.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
using testing::JumpingClock;
using testing::ScriptedProbe;
using testing::ScriptedSensors;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::unexpected<hal::HalError> failed(hal::HalError error) { return std::unexpected(std::move(error)); }

hal::LogicalProcessorInfo logical(std::optional<double> utilization, std::optional<std::uint32_t> mhz,
                                  std::optional<double> performance) {
    return {"0,0", utilization, mhz, performance};
}

SharedReport report_with(std::optional<std::vector<hal::ProcessorTemperature>> temperatures,
                         std::optional<std::vector<hal::LogicalProcessorInfo>> processors = std::nullopt,
                         std::optional<hal::BatteryStatusInfo> battery = std::nullopt) {
    auto report = std::make_shared<hal::SystemReport>();
    report->processor_temperatures = std::move(temperatures);
    report->logical_processors = std::move(processors);
    report->battery_status = battery;
    return report;
}

StepReadings readings(SharedReport report, hal::HalResult<double> temperature, hal::HalResult<double> power,
                      hal::HalResult<std::vector<hal::CoreCounters>> cores = std::vector<hal::CoreCounters>{}) {
    StepReadings read;
    read.report = std::move(report);
    read.temperature = std::move(temperature);
    read.power.measured = std::move(power);
    read.cores = std::move(cores);
    return read;
}

const hal::HalError kNoRights = hal::HalError::access_denied("PawnIO exige des droits administrateur (erreur 5)");
const hal::HalError kNoRapl = hal::HalError::unavailable("compteur d'énergie absent");

TEST(ComposeSample, BeforeAnyReportOnlyTheSensorsAndCoresCount) {
    const auto composed = compose_sample(
        readings(nullptr, 55.0, 6.5, std::vector{hal::CoreCounters{2000, 0, 0, 0}, hal::CoreCounters{3000, 0, 0, 0}}));
    MonitorSample expected;
    expected.temperature_c = 55.0;
    expected.frequency_mhz = 2500.0;
    expected.package_power_w = 6.5;
    EXPECT_EQ(composed.sample, expected);
    EXPECT_EQ(composed.failures, FailureTexts{.power_due = true});
}

TEST(ComposeSample, TemperatureFallsBackToTheHottestFiniteReportSensor) {
    struct Case {
        const char* name;
        hal::HalResult<double> driver;
        std::optional<std::vector<hal::ProcessorTemperature>> report;
        std::optional<double> temperature;
        std::optional<std::string> failure;
    } cases[] = {
        {"driver fails, report has sensors", failed(kNoRights),
         std::vector<hal::ProcessorTemperature>{{"a", 41.0}, {"b", kNaN}, {"c", 47.5}}, 47.5, std::nullopt},
        {"driver fails, no report sensors", failed(kNoRights), std::nullopt, std::nullopt,
         "accès refusé : PawnIO exige des droits administrateur (erreur 5)"},
        {"driver fails, only NaN sensors", failed(kNoRights), std::vector<hal::ProcessorTemperature>{{"a", kNaN}},
         std::nullopt, "accès refusé : PawnIO exige des droits administrateur (erreur 5)"},
        {"driver gives NaN, no fallback", kNaN, std::nullopt, std::nullopt, std::nullopt},
        {"driver gives NaN, report fallback", kNaN, std::vector<hal::ProcessorTemperature>{{"a", 39.0}}, 39.0,
         std::nullopt},
        {"driver below zero is still a reading", -4.0, std::vector<hal::ProcessorTemperature>{{"a", 39.0}}, -4.0,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto composed = compose_sample(readings(report_with(c.report), c.driver, 1.0));
        EXPECT_EQ(composed.sample.temperature_c, c.temperature);
        EXPECT_EQ(composed.failures.temperature, c.failure);
        EXPECT_EQ(composed.failures.temperature_overdue_s, std::nullopt);
    }
    // A read not taken (stuck on the other reading thread): the report's figure when it has one,
    // else how long the temperature has been overdue.
    for (const bool with_report : {false, true}) {
        StepReadings stuck =
            readings(report_with(with_report ? std::optional(std::vector<hal::ProcessorTemperature>{{"a", 41.0}})
                                             : std::nullopt),
                     0.0, 1.0);
        stuck.temperature.reset();
        stuck.temperature_overdue_s = 3;
        const auto composed = compose_sample(stuck);
        EXPECT_EQ(composed.sample.temperature_c, with_report ? std::optional(41.0) : std::nullopt);
        EXPECT_EQ(composed.failures.temperature_overdue_s,
                  with_report ? std::nullopt : std::optional<std::uint64_t>(3));
        EXPECT_EQ(composed.failures.temperature, std::nullopt);
    }
}

TEST(ComposeSample, PowerMustBeFiniteAndNotBelowZero) {
    struct Case {
        const char* name;
        hal::HalResult<double> read;
        std::optional<double> power;
        std::optional<std::string> failure;
    } cases[] = {
        {"negative", -3.0, std::nullopt, std::nullopt},
        {"zero", 0.0, 0.0, std::nullopt},
        {"negative zero", -0.0, -0.0, std::nullopt},
        {"not a number", kNaN, std::nullopt, std::nullopt},
        {"failed", failed(kNoRapl), std::nullopt, "ressource non disponible : compteur d'énergie absent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto composed = compose_sample(readings(nullptr, 50.0, c.read));
        EXPECT_EQ(composed.sample.package_power_w, c.power);
        EXPECT_EQ(composed.failures.power, c.failure);
    }
    // No measurement current for the step: no power, and the seconds instead; none could have
    // come yet: no power and nothing to say, the power not being due.
    StepReadings overdue = readings(nullptr, 50.0, 9.0);
    overdue.power = StepPower{std::nullopt, 4};
    auto composed = compose_sample(overdue);
    EXPECT_EQ(composed.sample.package_power_w, std::nullopt);
    EXPECT_EQ(composed.sample.temperature_c, 50.0);
    EXPECT_EQ(composed.failures, (FailureTexts{.power_overdue_s = 4, .power_due = true}));
    overdue.power = StepPower{};
    composed = compose_sample(overdue);
    EXPECT_EQ(composed.sample.package_power_w, std::nullopt);
    EXPECT_EQ(composed.failures, FailureTexts{});
}

TEST(ComposeSample, FrequencyFallsBackToTheReportMeanAndReportMeansSkipMissingValues) {
    const auto report =
        report_with(std::nullopt,
                    std::vector{logical(std::nullopt, 1800, 90.0), logical(std::nullopt, 2200, std::nullopt),
                                logical(std::nullopt, std::nullopt, 110.0)},
                    hal::BatteryStatusInfo{false, false, true, 9400, std::nullopt});
    struct Case {
        const char* name;
        hal::HalResult<std::vector<hal::CoreCounters>> cores;
        std::optional<double> frequency;
    } cases[] = {
        {"no core has a clock", std::vector{hal::CoreCounters{std::nullopt, 0, 0, 0}}, 2000.0},
        {"counters failed", std::unexpected(testing::unavailable()), 2000.0},
        {"cores have clocks", std::vector{hal::CoreCounters{3000, 0, 0, 0}, hal::CoreCounters{std::nullopt, 0, 0, 0}},
         3000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto composed = compose_sample(readings(report, 50.0, 5.0, c.cores));
        EXPECT_EQ(composed.sample.frequency_mhz, c.frequency);
        EXPECT_EQ(composed.sample.load_percent, std::nullopt);  // absent, not 0
        EXPECT_EQ(composed.sample.performance_percent, 100.0);
        EXPECT_EQ(composed.sample.discharge_rate_mw, 9400u);
        EXPECT_EQ(composed.sample.discharging, true);
    }
    EXPECT_EQ(
        compose_sample(readings(nullptr, 50.0, 5.0, std::unexpected(testing::unavailable()))).sample.frequency_mhz,
        std::nullopt);
}

TEST(ReadingFailuresSlot, IsOverwrittenEveryStepAndEmptiedWhenTaken) {
    ReadingFailures slot;
    leave_failures(slot, {.temperature = "t", .power = "p"});
    leave_failures(slot, {.power = "p2"});  // the next step succeeded for the temperature
    EXPECT_EQ(take_failures(slot), (FailureTexts{.power = "p2"}));
    EXPECT_EQ(take_failures(slot), FailureTexts{});
}

TEST(LockedSlot, AFailureWhileHoldingTheLockBreaksIt) {
    ReadingFailures slot;
    leave_failures(slot, {.temperature = "t"});
    EXPECT_THROW(slot.with([](FailureTexts&) { throw std::runtime_error("fault"); }), std::runtime_error);
    EXPECT_TRUE(slot.broken());
    leave_failures(slot, {.temperature = "new", .power = "new"});  // left alone
    EXPECT_EQ(take_failures(slot), FailureTexts{});                // read as empty

    ReportSnapshot snapshot;
    EXPECT_TRUE(store_report(snapshot, hal::SystemReport{}));
    EXPECT_THROW(snapshot.with([](SharedReport&) { throw std::runtime_error("fault"); }), std::runtime_error);
    EXPECT_FALSE(store_report(snapshot, hal::SystemReport{}));
    EXPECT_EQ(copy_report(snapshot), nullptr);
}

TEST(ReportSnapshotSlot, KeepsTheLastSuccessfulReport) {
    ReportSnapshot snapshot;
    EXPECT_EQ(copy_report(snapshot), nullptr);
    hal::SystemReport first;
    first.power_plan = "Balanced";
    EXPECT_TRUE(store_report(snapshot, first));
    EXPECT_FALSE(store_report(snapshot, std::unexpected(hal::HalError::unavailable("requête système en échec"))));
    ASSERT_NE(copy_report(snapshot), nullptr);
    EXPECT_EQ(copy_report(snapshot)->power_plan, "Balanced");
}

TEST(ReportLoop, WaitsThePeriodFromEachStartAndRunsAtOnceAfterALongRun) {
    auto clock = std::make_shared<JumpingClock>();
    StopSignal stop(clock);
    ScriptedProbe probe;
    int runs = 0;
    // Runs take 2 s, 7 s, then 1 s; the fourth wait stops the loop.
    const std::chrono::seconds durations[] = {2s, 7s, 1s};
    probe.on_report = [&] { clock->at += durations[runs++ % 3]; };
    probe.reports = {hal::SystemReport{}};
    clock->on_wait = [&] {
        if (clock->waits.size() == 3) stop.request_stop();
    };
    ReportSnapshot snapshot;
    run_report_loop(probe, snapshot, stop, 5s);
    const MonitorTimePoint t0{};
    ASSERT_EQ(clock->waits.size(), 3u);
    EXPECT_EQ(clock->waits[0], t0 + 5s);   // first run 0..2 s, next at 5 s
    EXPECT_EQ(clock->waits[1], t0 + 10s);  // second run 5..12 s: the deadline has passed
    EXPECT_EQ(clock->waits[2], t0 + 17s);  // third run started at once, at 12 s
    EXPECT_EQ(runs, 3);
    EXPECT_NE(copy_report(snapshot), nullptr);
}

// Reader 0 alone, run on the test's thread over a clock that jumps to every deadline.
struct Loop {
    std::shared_ptr<JumpingClock> clock = std::make_shared<JumpingClock>();
    std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
    std::shared_ptr<ScriptedSensors> sensors = std::make_shared<ScriptedSensors>();
    ReadingContext context;
    Receiver<ThermalSample> receiver;
    std::vector<ThermalSample> received;

    explicit Loop(MonitorTimePoint at = {}, MonitorTimePoint history_start = {}) {
        clock->at = at;
        auto [sender, samples] = make_channel<ThermalSample>();
        receiver = std::move(samples);
        context.probe = probe;
        context.sensors = sensors;
        context.snapshot = std::make_shared<ReportSnapshot>();
        context.stop = std::make_shared<StopSignal>(clock);
        context.samples = std::move(sender);
        context.history_start = history_start;
        context.waiting_since = at;
    }
    void run() { run_reader(context, 0); }
    void stop_after_waits(std::size_t waits) {
        clock->on_wait = [this, waits] {
            take();
            if (clock->waits.size() == waits) context.stop->request_stop();
        };
    }
    void take() {
        for (auto& s : receiver.drain()) received.push_back(s);
    }
};

TEST(ReaderLoop, StampsEachSampleWithTheSecondsOfItsOwnStepAndStopsWhenTheReceiverIsGone) {
    Loop loop(MonitorTimePoint{} + 100s, MonitorTimePoint{} + 90s);
    loop.probe->cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
    loop.sensors->temperatures = {failed(kNoRights), 50.0};
    loop.sensors->powers = {6.0};
    loop.context.power.with([&](PowerMeasurements& slot) {
        slot.newest = PowerMeasurement{4.0, loop.clock->at - 1s, loop.clock->at - 600ms};
    });
    // Every temperature reading takes 1.4 s and each measurement 0.4 s: each step is followed at
    // once by the next one, 1.8 s later.
    int steps = 0;
    loop.sensors->on_temperature = [&] {
        loop.clock->at += 1400ms;
        ++steps;
    };
    loop.clock->on_wait = [&] {
        loop.take();
        if (loop.received.size() == 3) loop.receiver.release();
    };
    loop.run();

    // Steps start at 100 s, 101.8 s, 103.6 s and 105.4 s; the fourth send finds no receiver.
    EXPECT_EQ(steps, 4);
    ASSERT_EQ(loop.received.size(), 3u);
    EXPECT_EQ(loop.received[0].elapsed_s, 10u);
    EXPECT_EQ(loop.received[1].elapsed_s, 11u);
    EXPECT_EQ(loop.received[2].elapsed_s, 13u);
    EXPECT_EQ(loop.received[0].sample.temperature_c, std::nullopt);
    EXPECT_EQ(loop.received[1].sample.temperature_c, 50.0);
    EXPECT_EQ(loop.received[0].sample.frequency_mhz, 2400.0);
    EXPECT_EQ(loop.received[0].sample.package_power_w, 4.0) << "the measurement of the second before";
    EXPECT_EQ(loop.received[1].sample.package_power_w, 6.0) << "the first step's own, after its sample";
    EXPECT_EQ(loop.clock->waits[0], MonitorTimePoint{} + 101800ms) << "the measurement's wait";
    EXPECT_EQ(take_failures(loop.context.failures), (FailureTexts{.power_due = true}));
}

// Each step sends its sample first, then measures the power: 400 ms between the halves, the
// measurement left for the steps that follow. The first step has no power, and nothing to say
// about it: none could have come yet.
TEST(ReaderLoop, EachStepSendsItsSampleThenMeasuresThePowerForTheNext) {
    Loop loop;
    loop.sensors->temperatures = {50.0};
    loop.sensors->powers = {7.0, 8.0, failed(kNoRapl)};
    // Taken as each step begins: the failures of the step before.
    std::vector<FailureTexts> failures;
    loop.sensors->on_temperature = [&] { failures.push_back(take_failures(loop.context.failures)); };
    loop.clock->on_wait = [&] {
        loop.take();
        if (loop.received.size() == 4) loop.context.stop->request_stop();
    };
    loop.run();
    failures.push_back(take_failures(loop.context.failures));
    const MonitorTimePoint t0{};
    // A failed first half is kept at once, without the wait.
    EXPECT_EQ(loop.clock->waits, (std::vector{t0 + 400ms, t0 + 1s, t0 + 1400ms, t0 + 2s, t0 + 3s, t0 + 4s}));
    ASSERT_EQ(loop.received.size(), 4u);
    ASSERT_EQ(failures.size(), 5u);
    EXPECT_EQ(loop.received[0].sample.package_power_w, std::nullopt);
    EXPECT_EQ(failures[1], FailureTexts{}) << "the power is not due yet";
    EXPECT_EQ(loop.received[1].sample.package_power_w, 7.0);
    EXPECT_EQ(loop.received[2].sample.package_power_w, 8.0);
    EXPECT_EQ(failures[3], FailureTexts{.power_due = true});
    EXPECT_EQ(loop.received[3].sample.package_power_w, std::nullopt);
    EXPECT_EQ(failures[4],
              (FailureTexts{.power = "ressource non disponible : compteur d'énergie absent", .power_due = true}));
    const auto latest = loop.context.power.with([](PowerMeasurements& slot) { return slot; }).value();
    ASSERT_TRUE(latest.newest && latest.before);
    EXPECT_EQ(latest.newest->began, t0 + 3s);
    EXPECT_EQ(latest.before->began, t0 + 2s);
    EXPECT_EQ(latest.before->ended, t0 + 2s);
}

// An end request during the 400 ms between the halves ends the loop there, without the second.
TEST(ReaderLoop, AnEndRequestCutsThePowerMeasurementsWaitShort) {
    Loop loop;
    loop.sensors->powers = {7.0};
    int second_halves = 0;
    loop.sensors->on_power_end = [&] { ++second_halves; };
    loop.stop_after_waits(1);
    loop.run();
    ASSERT_FALSE(loop.clock->waits.empty());
    EXPECT_EQ(loop.clock->waits.front(), MonitorTimePoint{} + 400ms);
    EXPECT_EQ(second_halves, 0);
    EXPECT_EQ(loop.sensors->measurements.load(), 1);
}

// A half refused for its data (a slow or unreadable reading: one late read on a busy machine) is
// taken again at once, once; any other failure is not, nor a half after an end request.
TEST(ReaderLoop, AHalfRefusedForItsDataIsReadAgainOnce) {
    const auto slow =
        failed(hal::HalError::invalid_data("compteur d'énergie lent (lecture de 20.4 ms, au plus 20 ms)"));
    struct Case {
        const char* name;
        std::deque<hal::HalResult<double>> powers;
        hal::HalResult<double> measured;
        int first_halves;
    } cases[] = {
        {"slow once", {slow, 7.0}, 7.0, 2},
        {"slow twice", {slow, slow, 7.0}, slow, 2},
        {"unavailable", {failed(kNoRapl), 7.0}, failed(kNoRapl), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loop loop;
        loop.sensors->powers = c.powers;
        int first_halves = 0;
        loop.sensors->on_power = [&] { ++first_halves; };
        // The first measurement is over by the wait for the next step.
        std::optional<PowerMeasurements> latest;
        int halves = 0;
        loop.clock->on_wait = [&] {
            if (loop.clock->waits.back() != MonitorTimePoint{} + 1s) return;
            latest = loop.context.power.with([](PowerMeasurements& slot) { return slot; });
            halves = first_halves;
            loop.context.stop->request_stop();
        };
        loop.run();
        ASSERT_TRUE(latest && latest->newest);
        EXPECT_EQ(latest->newest->power, c.measured);
        EXPECT_EQ(halves, c.first_halves);
    }
    Loop ending;
    ending.sensors->powers = {slow, 7.0};
    int first_halves = 0;
    ending.sensors->on_power = [&] {
        if (++first_halves == 1) ending.context.stop->request_stop();
    };
    ending.run();
    EXPECT_EQ(first_halves, 1) << "no second try once the end is asked for";
}

// Each step reads the processor times just before the per-core counters and leaves both for the
// monitoring pass before its sample is sent.
TEST(ReaderLoop, EachStepLeavesItsProcessorCountersBeforeSending) {
    Loop loop;
    loop.context.with_counters = true;
    loop.probe->times = {hal::CpuTimes{10, 20, 5}, hal::CpuTimes{30, 40, 15}};
    loop.probe->cores = {std::vector{hal::CoreCounters{2400, 1, 2, 3}}, std::unexpected(testing::unavailable())};
    loop.sensors->temperatures = {50.0};
    loop.sensors->powers = {7.0};  // each step waits once for its measurement, after its sample
    std::vector<std::optional<ProcessorCounters>> found;
    loop.clock->on_wait = [&] {
        if (loop.clock->waits.size() % 2 == 1) {
            loop.take();
            found.push_back(take_step_counters(loop.context.counters));
        }
        if (loop.clock->waits.size() == 4) loop.context.stop->request_stop();
    };
    loop.run();
    ASSERT_EQ(loop.received.size(), 2u);
    ASSERT_EQ(found.size(), 2u);
    ASSERT_TRUE(found[0]);
    EXPECT_EQ(found[0]->times, (hal::CpuTimes{10, 20, 5}));
    ASSERT_TRUE(found[0]->cores);
    EXPECT_EQ(found[0]->cores->at(0).mhz, 2400u);
    ASSERT_TRUE(found[1]);
    EXPECT_EQ(found[1]->times, (hal::CpuTimes{30, 40, 15}));
    EXPECT_FALSE(found[1]->cores);
    EXPECT_EQ(take_step_counters(loop.context.counters), std::nullopt) << "taken once";
}

// Steps keep to the history's whole seconds: a wake-up that is always late does not push the
// later steps back until a second is skipped.
TEST(ReaderLoop, LateWakeUpsLeaveNoGapInTheSeconds) {
    Loop loop;
    loop.sensors->temperatures = {50.0};
    loop.clock->on_wait = [&] {
        loop.clock->at = loop.clock->waits.back() + 60ms;
        loop.take();
        if (loop.received.size() >= 40) loop.context.stop->request_stop();
    };
    loop.run();
    ASSERT_EQ(loop.received.size(), 40u);
    for (std::uint64_t i = 0; i < loop.received.size(); ++i) ASSERT_EQ(loop.received[i].elapsed_s, i);
    EXPECT_EQ(loop.clock->waits[1], MonitorTimePoint{} + 2s);
}

TEST(ReaderLoop, LeavesTheFailureTextsOfTheLastStep) {
    Loop loop(MonitorTimePoint{} + 1s);
    loop.sensors->temperatures = {failed(kNoRights)};
    loop.context.power.with([&](PowerMeasurements& slot) {
        slot.newest = PowerMeasurement{failed(kNoRapl), loop.clock->at - 1s, loop.clock->at};
    });
    loop.stop_after_waits(1);
    loop.run();
    EXPECT_EQ(take_failures(loop.context.failures),
              (FailureTexts{.temperature = "accès refusé : PawnIO exige des droits administrateur (erreur 5)",
                            .power = "ressource non disponible : compteur d'énergie absent",
                            .power_due = true}));
    EXPECT_EQ(loop.received.size(), 1u);
}

TEST(NextStep, IsTheNextWholePeriodOfTheHistory) {
    const MonitorTimePoint start{100s};
    struct Case {
        const char* name;
        MonitorTimePoint started;
        MonitorTimePoint next;
    } cases[] = {
        {"on time", start + 3s, start + 4s},
        {"late wake-up", start + 3s + 999ms, start + 4s},
        {"before the history", start - 2s, start},
        {"at the history's start", start, start + 1s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(next_step(c.started, start, 1s), c.next);
    }
}

TEST(ElapsedWholeSeconds, DropsTheFractionAndNeverGoesBelowZero) {
    const MonitorTimePoint start{std::chrono::seconds(50)};
    EXPECT_EQ(elapsed_whole_seconds(start, start + 1999ms), 1u);
    EXPECT_EQ(elapsed_whole_seconds(start, start - 3s), 0u);
}

}  // namespace
}  // namespace velarin::ui
