#include "velarin/ui/monitor/sampler.hpp"

#include <gtest/gtest.h>

#include <cmath>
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

SamplerReadings readings(SharedReport report, hal::HalResult<double> temperature, hal::HalResult<double> power,
                         hal::HalResult<std::vector<hal::CoreCounters>> cores = std::vector<hal::CoreCounters>{}) {
    return {std::move(report), std::move(temperature), std::move(power), std::move(cores)};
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
    EXPECT_EQ(composed.failures, FailureTexts{});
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
    // No measurement current for the step: no power whatever was read, and the seconds instead.
    SamplerReadings overdue = readings(nullptr, 50.0, 9.0);
    overdue.power_overdue_s = 4;
    const auto composed = compose_sample(overdue);
    EXPECT_EQ(composed.sample.package_power_w, std::nullopt);
    EXPECT_EQ(composed.sample.temperature_c, 50.0);
    EXPECT_EQ(composed.failures, (FailureTexts{std::nullopt, std::nullopt, 4}));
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
    leave_failures(slot, {"t", "p"});
    leave_failures(slot, {std::nullopt, "p2"});  // the next step succeeded for the temperature
    EXPECT_EQ(take_failures(slot), (FailureTexts{std::nullopt, "p2"}));
    EXPECT_EQ(take_failures(slot), FailureTexts{});
}

TEST(LockedSlot, AFailureWhileHoldingTheLockBreaksIt) {
    ReadingFailures slot;
    leave_failures(slot, {"t", std::nullopt});
    EXPECT_THROW(slot.with([](FailureTexts&) { throw std::runtime_error("fault"); }), std::runtime_error);
    EXPECT_TRUE(slot.broken());
    leave_failures(slot, {"new", "new"});            // left alone
    EXPECT_EQ(take_failures(slot), FailureTexts{});  // read as empty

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

TEST(SamplerLoop, StampsEachSampleWithTheSecondsOfItsOwnStepAndStopsWhenTheReceiverIsGone) {
    auto clock = std::make_shared<JumpingClock>();
    clock->at = MonitorTimePoint{} + 100s;
    StopSignal stop(clock);
    ScriptedProbe probe;
    probe.cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
    ScriptedSensors sensors;
    sensors.temperatures = {failed(kNoRights), 50.0};
    LatestPower power(PowerMeasurements{PowerMeasurement{4.0, clock->at - 1s, clock->at - 600ms}, std::nullopt});
    // Every temperature reading takes 1.4 s, so each step is followed at once by the next one.
    int steps = 0;
    sensors.on_temperature = [&] {
        clock->at += 1400ms;
        ++steps;
    };
    ReportSnapshot snapshot;
    ReadingFailures failures;
    auto [sender, receiver] = make_channel<ThermalSample>();
    std::vector<ThermalSample> received;
    clock->on_wait = [&] {
        for (auto& s : receiver.drain()) received.push_back(s);
        if (clock->waits.size() == 3) receiver.release();
    };
    run_sampler_loop(probe, sensors, power, snapshot, failures, sender, stop, 1s, MonitorTimePoint{} + 90s);

    // Steps start at 100 s, 101.4 s, 102.8 s and 104.2 s; the fourth send finds no receiver.
    EXPECT_EQ(steps, 4);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].elapsed_s, 10u);
    EXPECT_EQ(received[1].elapsed_s, 11u);
    EXPECT_EQ(received[2].elapsed_s, 12u);
    EXPECT_EQ(received[0].sample.temperature_c, std::nullopt);
    EXPECT_EQ(received[1].sample.temperature_c, 50.0);
    EXPECT_EQ(received[0].sample.frequency_mhz, 2400.0);
    EXPECT_EQ(received[0].sample.package_power_w, 4.0);
    EXPECT_EQ(received[1].sample.package_power_w, 4.0) << "a measurement that ended 2 s before is current";
    EXPECT_EQ(received[2].sample.package_power_w, std::nullopt) << "3.4 s before, it is not";
    EXPECT_EQ(clock->waits[0], MonitorTimePoint{} + 101s);
    // The first step's failure was replaced by nothing when the next step read a value; the
    // power's is how long no measurement came.
    EXPECT_EQ(take_failures(failures), (FailureTexts{std::nullopt, std::nullopt, 5}));  // 4.8 s
}

// The power thread measures at once, then on the history's whole seconds, and leaves each
// measurement with the moment it ended; a slow one is followed at once by the next.
TEST(PowerLoop, MeasuresOnTheWholeSecondsAndLeavesEachWithItsEnd) {
    auto clock = std::make_shared<JumpingClock>();
    clock->at = MonitorTimePoint{} + 500ms;
    StopSignal stop(clock);
    ScriptedSensors sensors;
    sensors.powers = {4.0, failed(kNoRapl), 6.0};
    int measured = 0;
    sensors.on_power = [&] { clock->at += ++measured == 2 ? 1700ms : 400ms; };
    LatestPower latest;
    std::vector<PowerMeasurement> left;
    clock->on_wait = [&] {
        const PowerMeasurements slot = latest.with([](PowerMeasurements& s) { return s; }).value();
        left.push_back(slot.newest.value());
        if (left.size() > 1) EXPECT_EQ(slot.before->ended, left[left.size() - 2].ended) << "the one before is kept";
        if (clock->waits.size() == 3) stop.request_stop();
    };
    run_power_loop(sensors, latest, stop, 1s, MonitorTimePoint{});
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].power, 4.0);
    EXPECT_EQ(left[0].began, MonitorTimePoint{} + 500ms);
    EXPECT_EQ(left[0].ended, MonitorTimePoint{} + 900ms);
    EXPECT_EQ(left[1].power, failed(kNoRapl));
    EXPECT_EQ(left[1].ended, MonitorTimePoint{} + 2700ms);
    EXPECT_EQ(left[2].ended, MonitorTimePoint{} + 3100ms) << "the third began at once, at 2.7 s";
    EXPECT_EQ(clock->waits, (std::vector{MonitorTimePoint{} + 1s, MonitorTimePoint{} + 2s, MonitorTimePoint{} + 3s}));
}

// A step takes the newest measurement that began before it, while that one ended at most 2 s
// before the step began; otherwise the sample has no power, and the seconds since the last one
// (or since the sampler began, before any) stand for the reason.
TEST(PowerForStep, TheNewestMeasurementBeforeTheStepWhileItIsCurrent) {
    const MonitorTimePoint began{10s};
    const MonitorTimePoint step = began + 30s;
    const auto measured = [](hal::HalResult<double> power, MonitorTimePoint from, MonitorTimePoint to) {
        return std::optional(PowerMeasurement{std::move(power), from, to});
    };
    struct Case {
        const char* name;
        PowerMeasurements measurements;
        hal::HalResult<double> power;
        std::optional<std::uint64_t> overdue_s;
    } cases[] = {
        {"the second before's",
         {measured(7.0, step - 1s, step - 600ms), measured(6.0, step - 2s, step - 1600ms)},
         7.0,
         std::nullopt},
        {"not the step's own, under way or done",
         {measured(8.0, step, step + 400ms), measured(7.0, step - 1s, step - 600ms)},
         7.0,
         std::nullopt},
        {"a refusal is current too",
         {measured(failed(kNoRapl), step - 1s, step - 1s), std::nullopt},
         failed(kNoRapl),
         std::nullopt},
        {"ended 2 s before", {measured(7.0, step - 3s, step - 2s), std::nullopt}, 7.0, std::nullopt},
        {"ended just over 2 s before", {measured(7.0, step - 3s, step - 2001ms), std::nullopt}, failed(kNoRapl), 3},
        {"ended 12 s before", {measured(7.0, step - 13s, step - 12s), std::nullopt}, failed(kNoRapl), 12},
        {"none yet", {}, failed(kNoRapl), 30},
        {"only the step's own", {measured(8.0, step, step + 400ms), std::nullopt}, failed(kNoRapl), 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StepPower got = power_for_step(c.measurements, step, began);
        EXPECT_EQ(got.overdue_s, c.overdue_s);
        if (!c.overdue_s) EXPECT_EQ(got.power, c.power);
    }
    EXPECT_EQ(power_for_step({}, began, began).overdue_s, 1u) << "the first step, at once";
}

// With a slot for them, each step reads the processor times just before the per-core counters
// and leaves both there before its sample is sent: the pass that the sample brings finds them.
TEST(SamplerLoop, EachStepLeavesItsProcessorCountersBeforeSending) {
    auto clock = std::make_shared<JumpingClock>();
    StopSignal stop(clock);
    ScriptedProbe probe;
    probe.times = {hal::CpuTimes{10, 20, 5}, hal::CpuTimes{30, 40, 15}};
    probe.cores = {std::vector{hal::CoreCounters{2400, 1, 2, 3}}, std::unexpected(testing::unavailable())};
    ScriptedSensors sensors;
    sensors.temperatures = {50.0};
    LatestPower power;
    ReportSnapshot snapshot;
    ReadingFailures failures;
    StepCounters counters;
    auto [sender, receiver] = make_channel<ThermalSample>();
    std::vector<std::optional<ProcessorCounters>> found;
    const std::function<void()> sent = [&] {
        while (receiver.try_receive()) {
        }
        found.push_back(take_step_counters(counters));
    };
    clock->on_wait = [&] {
        if (clock->waits.size() == 2) stop.request_stop();
    };
    run_sampler_loop(probe, sensors, power, snapshot, failures, sender, stop, 1s, MonitorTimePoint{}, sent, &counters);
    ASSERT_EQ(found.size(), 2u);
    ASSERT_TRUE(found[0]);
    EXPECT_EQ(found[0]->times, (hal::CpuTimes{10, 20, 5}));
    ASSERT_TRUE(found[0]->cores);
    EXPECT_EQ(found[0]->cores->at(0).mhz, 2400u);
    ASSERT_TRUE(found[1]);
    EXPECT_EQ(found[1]->times, (hal::CpuTimes{30, 40, 15}));
    EXPECT_FALSE(found[1]->cores);
    EXPECT_EQ(take_step_counters(counters), std::nullopt) << "taken once";
}

// Steps keep to the history's whole seconds: a wake-up that is always late does not push the
// later steps back until a second is skipped.
TEST(SamplerLoop, LateWakeUpsLeaveNoGapInTheSeconds) {
    auto clock = std::make_shared<JumpingClock>();
    StopSignal stop(clock);
    ScriptedProbe probe;
    ScriptedSensors sensors;
    sensors.temperatures = {50.0};
    LatestPower power;
    ReportSnapshot snapshot;
    ReadingFailures failures;
    auto [sender, receiver] = make_channel<ThermalSample>();
    std::vector<std::uint64_t> seconds;
    clock->on_wait = [&] {
        clock->at = clock->waits.back() + 60ms;
        for (auto& s : receiver.drain()) seconds.push_back(s.elapsed_s);
        if (seconds.size() >= 40) stop.request_stop();
    };
    run_sampler_loop(probe, sensors, power, snapshot, failures, sender, stop, 1s, MonitorTimePoint{});
    ASSERT_EQ(seconds.size(), 40u);
    for (std::uint64_t i = 0; i < seconds.size(); ++i) ASSERT_EQ(seconds[i], i);
    EXPECT_EQ(clock->waits[1], MonitorTimePoint{} + 2s);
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

TEST(SamplerLoop, LeavesTheFailureTextsOfTheLastStep) {
    auto clock = std::make_shared<JumpingClock>();
    StopSignal stop(clock);
    ScriptedProbe probe;
    ScriptedSensors sensors;
    sensors.temperatures = {failed(kNoRights)};
    LatestPower power(PowerMeasurements{PowerMeasurement{failed(kNoRapl), clock->at - 1s, clock->at}, std::nullopt});
    ReportSnapshot snapshot;
    ReadingFailures failures;
    auto [sender, receiver] = make_channel<ThermalSample>();
    clock->on_wait = [&] { stop.request_stop(); };
    run_sampler_loop(probe, sensors, power, snapshot, failures, sender, stop, 1s, MonitorTimePoint{});
    EXPECT_EQ(take_failures(failures), (FailureTexts{"accès refusé : PawnIO exige des droits administrateur (erreur 5)",
                                                     "ressource non disponible : compteur d'énergie absent"}));
    EXPECT_TRUE(receiver.try_receive().has_value());
}

TEST(ElapsedWholeSeconds, DropsTheFractionAndNeverGoesBelowZero) {
    const MonitorTimePoint start{std::chrono::seconds(50)};
    EXPECT_EQ(elapsed_whole_seconds(start, start + 1999ms), 1u);
    EXPECT_EQ(elapsed_whole_seconds(start, start - 3s), 0u);
}

}  // namespace
}  // namespace velarin::ui
