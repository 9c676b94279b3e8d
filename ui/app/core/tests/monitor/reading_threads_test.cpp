#include "velarin/ui/monitor/reading_threads.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <stdexcept>

#include "fakes.hpp"
#include "velarin/ui/desktop/cost_counts.hpp"
#include "velarin/ui/monitor/thermal.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
using testing::JumpingClock;
using testing::ScriptedProbe;
using testing::ScriptedSensors;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const MonitorTimePoint t0{};

std::unexpected<hal::HalError> failed(hal::HalError error) { return std::unexpected(std::move(error)); }

hal::LogicalProcessorInfo logical(std::optional<double> utilization, std::optional<std::uint32_t> mhz,
                                  std::optional<double> performance) {
    return {"0,0", utilization, mhz, performance};
}

// A report stored `age` before the readings are put together (at t0 + 100 s).
StoredReport report_with(std::optional<std::vector<hal::ProcessorTemperature>> temperatures,
                         std::optional<std::vector<hal::LogicalProcessorInfo>> processors = std::nullopt,
                         std::optional<hal::BatteryStatusInfo> battery = std::nullopt,
                         std::chrono::milliseconds age = 2s) {
    auto report = std::make_shared<hal::SystemReport>();
    report->processor_temperatures = std::move(temperatures);
    report->logical_processors = std::move(processors);
    report->battery_status = battery;
    return {std::move(report), t0 + 100s - age};
}

StepReadings readings(StoredReport report, std::optional<hal::HalResult<double>> temperature,
                      std::optional<hal::HalResult<double>> power,
                      hal::HalResult<std::vector<hal::CoreCounters>> cores = std::vector<hal::CoreCounters>{}) {
    StepReadings read;
    read.at = t0 + 100s;
    read.report = std::move(report);
    read.temperature = std::move(temperature);
    read.power = std::move(power);
    read.counters.processor = ProcessorCounters{hal::CpuTimes{}, std::move(cores)};
    return read;
}

const hal::HalError kNoRights = hal::HalError::access_denied("PawnIO exige des droits administrateur (erreur 5)");
const hal::HalError kNoRapl = hal::HalError::unavailable("compteur d'énergie absent");

TEST(ComposeSecond, BeforeAnyReportOnlyTheSensorsAndCoresCount) {
    const auto composed = compose_second(
        readings({}, 55.0, 6.5, std::vector{hal::CoreCounters{2000, 0, 0, 0}, hal::CoreCounters{3000, 0, 0, 0}}), 7);
    MonitorSample expected;
    expected.temperature_c = 55.0;
    expected.frequency_mhz = 2500.0;
    expected.package_power_w = 6.5;
    EXPECT_EQ(composed.thermal, (ThermalSample{expected, 7, false}));
    EXPECT_EQ(composed.notes, ReadingNotes{.power_due = true});
}

// The processor's own temperature, else the report's thermal zones while the report is current
// (marked so, with its age); a report older than its limit gives no figure but how long none came.
TEST(ComposeSecond, TemperatureFallsBackToTheReportsZonesWhileTheyAreCurrent) {
    const auto zones = std::vector<hal::ProcessorTemperature>{{"a", 41.0}, {"b", kNaN}, {"c", 47.5}};
    const Lateness stuck_4s{.overdue_s = 4};
    struct Case {
        const char* name;
        std::optional<hal::HalResult<double>> driver;  // absent: not taken this second
        Lateness driver_late;
        std::optional<std::vector<hal::ProcessorTemperature>> report;
        std::chrono::milliseconds report_age;
        std::optional<double> temperature;
        bool from_report;
        std::optional<hal::HalError> failure;
        Lateness late;
    } cases[] = {
        {"driver fails, report has zones", failed(kNoRights), {}, zones, 3s, 47.5, true, {}, {}},
        {"driver fails, no report zones", failed(kNoRights), {}, std::nullopt, 3s, std::nullopt, false, kNoRights, {}},
        {"driver fails, only NaN zones",
         failed(kNoRights),
         {},
         std::vector<hal::ProcessorTemperature>{{"a", kNaN}},
         3s,
         std::nullopt,
         false,
         kNoRights,
         {}},
        {"driver gives NaN, no fallback", kNaN, {}, std::nullopt, 3s, std::nullopt, false, {}, {}},
        {"driver gives NaN, zones",
         kNaN,
         {},
         std::vector<hal::ProcessorTemperature>{{"a", 39.0}},
         3s,
         39.0,
         true,
         {},
         {}},
        {"driver below zero is still a reading", -4.0, {}, zones, 3s, -4.0, false, {}, {}},
        {"driver stuck, zones current", std::nullopt, stuck_4s, zones, 7s, 47.5, true, {}, {}},
        // The zones were the figure last shown: its age goes on from theirs, never back.
        {"driver stuck, zones overdue: since the report",
         std::nullopt,
         {.overdue_s = 30},
         zones,
         7001ms,
         std::nullopt,
         false,
         {},
         {.overdue_s = 8}},
        {"driver stuck since later, zones overdue: still since the report",
         std::nullopt,
         stuck_4s,
         zones,
         9s,
         std::nullopt,
         false,
         {},
         {.overdue_s = 9}},
        {"driver fails, zones overdue", failed(kNoRights), {}, zones, 12s, std::nullopt, false, {}, {.overdue_s = 12}},
        {"driver stuck, no zones", std::nullopt, stuck_4s, std::nullopt, 3s, std::nullopt, false, {}, stuck_4s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepReadings read = readings(report_with(c.report, std::nullopt, std::nullopt, c.report_age), c.driver, 1.0);
        read.late[source_index(ReadingSource::Temperature)] = c.driver_late;
        const auto composed = compose_second(read, 1);
        const MonitorSample& sample = composed.thermal.sample;
        EXPECT_EQ(sample.temperature_c, c.temperature);
        EXPECT_EQ(sample.temperature_from_report, c.from_report);
        EXPECT_EQ(sample.report_age_s,
                  c.from_report ? std::chrono::duration_cast<std::chrono::seconds>(c.report_age).count() : 0);
        EXPECT_EQ(composed.notes.temperature, c.failure);
        EXPECT_EQ(composed.notes.of(ReadingSource::Temperature), c.late);
    }
}

TEST(ComposeSecond, PowerMustBeFiniteAndNotBelowZero) {
    struct Case {
        const char* name;
        std::optional<hal::HalResult<double>> read;
        std::optional<double> power;
        std::optional<hal::HalError> failure;
        Lateness late;  // of the energy counter
    } cases[] = {
        {"negative", -3.0, std::nullopt, std::nullopt, {}},
        {"zero", 0.0, 0.0, std::nullopt, {}},
        {"negative zero", -0.0, -0.0, std::nullopt, {}},
        {"not a number", kNaN, std::nullopt, std::nullopt, {}},
        {"failed", failed(kNoRapl), std::nullopt, kNoRapl, {}},
        // A measurement refused for a slow read: its slowness says why, as every other second.
        {"failed being slow", failed(kNoRapl), std::nullopt, std::nullopt, {.slow_ms = 1200}},
        {"not taken (its lateness says why)", std::nullopt, std::nullopt, std::nullopt, {.slow_ms = 1200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepReadings read = readings({}, 50.0, c.read);
        read.late[source_index(ReadingSource::EnergyCounter)] = c.late;
        const auto composed = compose_second(read, 1);
        EXPECT_EQ(composed.thermal.sample.package_power_w, c.power);
        EXPECT_EQ(composed.notes.power, c.failure);
        EXPECT_TRUE(composed.notes.power_due);
    }
}

// The mean clock of the logical processors, else the report's mean while the report is current,
// marked so; load, performance and the battery status come from a current report only.
TEST(ComposeSecond, FrequencyFallsBackToTheReportMeanAndTheReportsFiguresOnlyWhileCurrent) {
    const auto processors = std::vector{logical(std::nullopt, 1800, 90.0), logical(std::nullopt, 2200, std::nullopt),
                                        logical(std::nullopt, std::nullopt, 110.0)};
    const hal::BatteryStatusInfo battery{false, false, true, 9400, std::nullopt};
    struct Case {
        const char* name;
        hal::HalResult<std::vector<hal::CoreCounters>> cores;
        std::chrono::milliseconds report_age;
        std::optional<double> frequency;
        bool from_report;
    } cases[] = {
        {"no core has a clock", std::vector{hal::CoreCounters{std::nullopt, 0, 0, 0}}, 3s, 2000.0, true},
        {"counters failed", std::unexpected(testing::unavailable()), 3s, 2000.0, true},
        {"cores have clocks", std::vector{hal::CoreCounters{3000, 0, 0, 0}, hal::CoreCounters{std::nullopt, 0, 0, 0}},
         3s, 3000.0, false},
        {"report overdue", std::vector{hal::CoreCounters{std::nullopt, 0, 0, 0}}, 8s, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto composed = compose_second(
            readings(report_with(std::nullopt, processors, battery, c.report_age), 50.0, 5.0, c.cores), 1);
        const MonitorSample& sample = composed.thermal.sample;
        const bool current = c.report_age < 7s;
        EXPECT_EQ(sample.frequency_mhz, c.frequency);
        EXPECT_EQ(sample.frequency_from_report, c.from_report);
        EXPECT_EQ(sample.report_age_s, c.from_report ? 3u : 0u);
        EXPECT_EQ(sample.load_percent, std::nullopt);  // absent, not 0
        EXPECT_EQ(sample.performance_percent, current ? std::optional(100.0) : std::nullopt);
        EXPECT_EQ(sample.discharge_rate_mw, current ? std::optional(9400u) : std::nullopt);
        EXPECT_EQ(sample.discharging, current ? std::optional(true) : std::nullopt);
    }
    StepReadings no_processor = readings({}, 50.0, 5.0);
    no_processor.counters.processor.reset();
    no_processor.late[source_index(ReadingSource::Processor)].overdue_s = 3;
    const auto composed = compose_second(no_processor, 1);
    EXPECT_EQ(composed.thermal.sample.frequency_mhz, std::nullopt);
    EXPECT_EQ(composed.notes.of(ReadingSource::Processor), Lateness{.overdue_s = 3});
    EXPECT_FALSE(composed.counters.processor);
}

// Each source's answer is taken by one second only, while current; a second that finds none says
// why: overdue since its last answer (or since the readings began), or slow at the pace of its
// last read while the read under way has not yet taken much longer.
TEST(GatherAnswers, TakesEachCurrentAnswerOnceAndSaysWhyTheOthersAreMissing) {
    auto clock = std::make_shared<JumpingClock>();
    ReadingContext c;
    c.snapshot = std::make_shared<ReportSnapshot>();
    c.waiting_since = t0 + 1s;
    ASSERT_EQ(c.turns.add_reader(), 0);
    ASSERT_EQ(c.turns.add_reader(), 1);
    const auto answer = [&](ReadingSource source, MonitorTimePoint began, MonitorTimePoint ended, int reader = 0) {
        ASSERT_TRUE(c.turns.begin_read(reader, source, began));
        c.turns.end_read(reader, source, ended, ended - began);
    };
    c.answers.with([&](LatestAnswers& a) {
        a.of<ReadingSource::Memory>() = {hal::MemoryStatus{100, 40}, t0 + 9s, t0 + 9s + 5ms, false};
        a.of<ReadingSource::Temperature>() = {50.0, t0 + 6990ms, t0 + 7s, false};  // current at 9 s, not at 9.5 s
    });
    answer(ReadingSource::Memory, t0 + 9s, t0 + 9s + 5ms);
    answer(ReadingSource::Temperature, t0 + 6990ms, t0 + 7s);
    // The battery's last read took 1.2 s and the next is under way since 8.9 s.
    answer(ReadingSource::Battery, t0 + 7s, t0 + 8200ms, 1);
    ASSERT_TRUE(c.turns.begin_read(1, ReadingSource::Battery, t0 + 8900ms));
    // The graphics' last read was slow too, but the one under way since 5 s has taken far longer.
    answer(ReadingSource::Graphics, t0 + 3s, t0 + 4500ms, 1);
    ASSERT_TRUE(c.turns.begin_read(1, ReadingSource::Graphics, t0 + 5s));

    const StepReadings first = gather_answers(c, t0 + 9500ms);
    ASSERT_TRUE(first.counters.memory);
    EXPECT_EQ(**first.counters.memory, (hal::MemoryStatus{100, 40}));
    EXPECT_FALSE(first.temperature) << "ended 2.5 s before: not current";
    EXPECT_EQ(first.late[source_index(ReadingSource::Temperature)], Lateness{.overdue_s = 3});
    EXPECT_EQ(first.late[source_index(ReadingSource::Battery)], Lateness{.slow_ms = 1200});
    EXPECT_EQ(first.late[source_index(ReadingSource::Graphics)], Lateness{.overdue_s = 5});
    EXPECT_EQ(first.late[source_index(ReadingSource::Processor)], Lateness{.overdue_s = 9}) << "since the start";
    EXPECT_EQ(first.late[source_index(ReadingSource::Memory)], Lateness{});

    const StepReadings second = gather_answers(c, t0 + 9600ms);
    EXPECT_FALSE(second.counters.memory) << "taken once";
    EXPECT_EQ(second.late[source_index(ReadingSource::Memory)], Lateness{.overdue_s = 1});
}

TEST(LockedSlot, AFailureWhileHoldingTheLockBreaksIt) {
    ReportSnapshot snapshot;
    EXPECT_TRUE(store_report(snapshot, hal::SystemReport{}, t0 + 1s));
    EXPECT_THROW(snapshot.with([](StoredReport&) { throw std::runtime_error("fault"); }), std::runtime_error);
    EXPECT_TRUE(snapshot.broken());
    EXPECT_FALSE(store_report(snapshot, hal::SystemReport{}, t0 + 2s));  // left alone
    EXPECT_EQ(copy_report(snapshot).report, nullptr);                    // read as empty
}

TEST(ReportSnapshotSlot, KeepsTheLastSuccessfulReportAndWhenItWasStored) {
    ReportSnapshot snapshot;
    EXPECT_EQ(copy_report(snapshot).report, nullptr);
    hal::SystemReport first;
    first.power_plan = "Balanced";
    EXPECT_TRUE(store_report(snapshot, first, t0 + 5s));
    EXPECT_FALSE(
        store_report(snapshot, std::unexpected(hal::HalError::unavailable("requête système en échec")), t0 + 10s));
    const StoredReport kept = copy_report(snapshot);
    ASSERT_NE(kept.report, nullptr);
    EXPECT_EQ(kept.report->power_plan, "Balanced");
    EXPECT_EQ(kept.stored, t0 + 5s);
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
    ASSERT_EQ(clock->waits.size(), 3u);
    EXPECT_EQ(clock->waits[0], t0 + 5s);   // first run 0..2 s, next at 5 s
    EXPECT_EQ(clock->waits[1], t0 + 10s);  // second run 5..12 s: the deadline has passed
    EXPECT_EQ(clock->waits[2], t0 + 17s);  // third run started at once, at 12 s
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(copy_report(snapshot).stored, t0 + 13s) << "stored as the third run ended";
}

// The reading thread alone, run on the test's thread over a clock that jumps to every deadline.
struct Loop {
    std::shared_ptr<JumpingClock> clock = std::make_shared<JumpingClock>();
    std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
    std::shared_ptr<ScriptedSensors> sensors = std::make_shared<ScriptedSensors>();
    ReadingContext context;
    Receiver<SecondReadings> receiver;
    std::vector<SecondReadings> received;
    int told = 0;  // how often the interface thread was told that a second had come

    explicit Loop(MonitorTimePoint at = {}, MonitorTimePoint history_start = {}) {
        clock->at = at;
        auto [sender, seconds] = make_channel<SecondReadings>();
        receiver = std::move(seconds);
        context.probe = probe;
        context.sensors = sensors;
        context.snapshot = std::make_shared<ReportSnapshot>();
        context.stop = std::make_shared<StopSignal>(clock);
        context.seconds = std::move(sender);
        context.arrived = [this] { ++told; };
        context.history_start = history_start;
        context.waiting_since = at;
        context.turns.add_reader();
    }
    void run() { run_reader(context, 0); }
    void stop_after_waits(std::size_t waits) {
        clock->on_wait = [this, waits] {
            take();
            if (clock->waits.size() == waits) context.stop->request_stop();
        };
    }
    void take() {
        for (auto& s : receiver.drain()) received.push_back(std::move(s));
    }
};

// Each step measures the power at its second's start, reads every other source at the
// measurement's second wake, 400 ms later, and sends that second at once, with that measurement:
// the figures are as fresh as the step. The very first step sends at once, before measuring (its
// second has no power, and none due). The interface thread is told of each second.
TEST(ReaderLoop, EachStepSendsItsSecondWithItsOwnMeasurementAtTheSecondWake) {
    Loop loop;
    loop.sensors->temperatures = {50.0};
    loop.sensors->powers = {7.0, 8.0, failed(kNoRapl)};
    loop.probe->memory = {hal::MemoryStatus{100, 40}};
    loop.probe->status = {hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Present, 80}};
    std::vector<MonitorTimePoint> temperature_reads;
    loop.sensors->on_temperature = [&] { temperature_reads.push_back(loop.clock->at); };
    loop.clock->on_wait = [&] {
        loop.take();
        if (loop.received.size() == 3) loop.context.stop->request_stop();
    };
    loop.run();
    // A failed first half is kept at once, without the wait.
    EXPECT_EQ(loop.clock->waits, (std::vector{t0 + 400ms, t0 + 1s, t0 + 1400ms, t0 + 2s, t0 + 3s}));
    EXPECT_EQ(temperature_reads, (std::vector{t0, t0 + 1400ms, t0 + 2s}));
    ASSERT_EQ(loop.received.size(), 3u);
    EXPECT_EQ(loop.told, 3);
    EXPECT_EQ(loop.received[0].thermal.sample.package_power_w, std::nullopt);
    EXPECT_FALSE(loop.received[0].notes.power_due);
    EXPECT_EQ(loop.received[1].thermal.sample.package_power_w, 8.0) << "its own, not the first step's 7.0";
    EXPECT_TRUE(loop.received[1].notes.power_due);
    EXPECT_EQ(loop.received[2].thermal.sample.package_power_w, std::nullopt);
    EXPECT_EQ(loop.received[2].notes.power, kNoRapl);
    ASSERT_TRUE(loop.received[0].counters.memory);
    EXPECT_EQ(**loop.received[0].counters.memory, (hal::MemoryStatus{100, 40}));
    ASSERT_TRUE(loop.received[0].counters.power_status);
    EXPECT_EQ((*loop.received[0].counters.power_status)->percent, 80);
    for (const auto& second : loop.received) {
        EXPECT_EQ(second.notes.late, (std::array<Lateness, kReadingSources>{})) << "every source answered";
    }
}

// An energy counter whose every read takes 1 s: the library refuses each count as read too slowly
// to be placed, and the window says so in its own words, every second the same: "slow reading",
// never the library's French text in turn with it.
TEST(ReaderLoop, ASlowCounterIsASlowReadingEverySecondInTheWindowsWords) {
    Loop loop;
    loop.sensors->temperatures = {50.0};
    loop.sensors->powers = {
        failed(hal::HalError::invalid_data("compteur d'énergie lent (lecture de 1044.3 ms, au plus 20 ms)"))};
    loop.sensors->on_power = [&] { loop.clock->at += 1044ms; };
    loop.stop_after_waits(12);
    loop.run();
    ThermalHistory history;
    std::vector<std::string> notes;
    for (const SecondReadings& second : loop.received) {
        note_failures(history, second.notes, english_texts());
        if (second.notes.power_due) notes.push_back(history.power_failure.value_or("(none)"));
    }
    ASSERT_GE(notes.size(), 4u);
    for (const std::string& note : notes) EXPECT_TRUE(note.starts_with("slow reading (")) << note;
}

TEST(ReaderLoop, StampsEachSecondWithTheSecondsOfItsOwnStepAndStopsWhenTheReceiverIsGone) {
    Loop loop(t0 + 100s, t0 + 90s);
    loop.probe->cores = {std::vector{hal::CoreCounters{2400, 0, 0, 0}}};
    loop.sensors->temperatures = {failed(kNoRights), 50.0};
    loop.sensors->powers = {6.0};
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
    EXPECT_EQ(loop.received[0].thermal.elapsed_s, 10u);
    EXPECT_EQ(loop.received[1].thermal.elapsed_s, 11u);
    EXPECT_EQ(loop.received[2].thermal.elapsed_s, 13u);
    EXPECT_EQ(loop.received[0].thermal.sample.temperature_c, std::nullopt);
    EXPECT_EQ(loop.received[0].notes.temperature, kNoRights);
    EXPECT_EQ(loop.received[1].thermal.sample.temperature_c, 50.0);
    EXPECT_EQ(loop.received[0].thermal.sample.frequency_mhz, 2400.0);
    EXPECT_EQ(loop.received[0].thermal.sample.package_power_w, std::nullopt) << "sent before measuring";
    EXPECT_EQ(loop.received[1].thermal.sample.package_power_w, 6.0);
}

// An end request during the 400 ms between the halves ends the loop there, without the second half
// and without another second sent.
TEST(ReaderLoop, AnEndRequestCutsThePowerMeasurementsWaitShort) {
    Loop loop;
    loop.sensors->powers = {7.0};
    int second_halves = 0;
    loop.sensors->on_power_end = [&] { ++second_halves; };
    loop.stop_after_waits(1);
    loop.run();
    ASSERT_FALSE(loop.clock->waits.empty());
    EXPECT_EQ(loop.clock->waits.front(), t0 + 400ms);
    EXPECT_EQ(second_halves, 0);
    EXPECT_EQ(loop.sensors->measurements.load(), 1);
    loop.take();
    EXPECT_EQ(loop.received.size(), 1u) << "the first second, sent before its measurement";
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
        std::optional<hal::HalResult<double>> measured;
        int halves = 0;
        loop.clock->on_wait = [&] {
            if (loop.clock->waits.back() != t0 + 1s) return;
            measured = loop.context.answers.with([](LatestAnswers& a) { return a.of<ReadingSource::EnergyCounter>(); })
                           ->outcome;
            halves = first_halves;
            loop.context.stop->request_stop();
        };
        loop.run();
        ASSERT_TRUE(measured);
        EXPECT_EQ(*measured, c.measured);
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

// Each step reads the processor times just before the per-core counters, one reading of their
// source for both, and hands them over with its second.
TEST(ReaderLoop, EachStepHandsOverItsProcessorCounters) {
    Loop loop;
    loop.probe->times = {hal::CpuTimes{10, 20, 5}, hal::CpuTimes{30, 40, 15}};
    loop.probe->cores = {std::vector{hal::CoreCounters{2400, 1, 2, 3}}, std::unexpected(testing::unavailable())};
    loop.stop_after_waits(2);
    loop.run();
    ASSERT_EQ(loop.received.size(), 2u);
    const auto& first = loop.received[0].counters.processor;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->times, (hal::CpuTimes{10, 20, 5}));
    ASSERT_TRUE(first->cores);
    EXPECT_EQ(first->cores->at(0).mhz, 2400u);
    const auto& second = loop.received[1].counters.processor;
    ASSERT_TRUE(second);
    EXPECT_EQ(second->times, (hal::CpuTimes{30, 40, 15}));
    EXPECT_FALSE(second->cores);
}

// The counts' line that bench/costs.sh reads: "<name>=<ns>/<times>" items after the moment.
std::map<std::string, std::pair<std::int64_t, std::int64_t>> cost_items() {
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> items;
    std::istringstream line(CostCounts::line());
    std::string word;
    line >> word >> word >> word;  // "coûts", ":", the moment
    while (line >> word) {
        const auto equals = word.find('='), slash = word.find('/');
        items[word.substr(0, equals)] = {std::stoll(word.substr(equals + 1, slash - equals - 1)),
                                         std::stoll(word.substr(slash + 1))};
    }
    return items;
}

// With the costs counted, each step counts each source's read once (and, within it, its file
// reads), and each second it hands over; the line names every part and every source.
TEST(ReaderLoop, CountsEachSourcesReadsAndEachHandOverWhenTheCostsAreCounted) {
    CostCounts::start();
    const auto before = cost_items();
    for (const char* name : {"handover", "beat", "intake", "beat.writes", "overlay", "overlay.writes", "writes",
                             "layout", "scene", "curves", "paint", "flush", "read.energy", "files.power_status"}) {
        EXPECT_TRUE(before.contains(name)) << name;
    }
    Loop loop;
    loop.stop_after_waits(3);  // a step a wait: without a first half, a measurement does not wait
    loop.run();
    ASSERT_EQ(loop.received.size(), 3u);
    const auto after = cost_items();
    const auto times = [&](const std::string& name) { return after.at(name).second - before.at(name).second; };
    EXPECT_EQ(times("handover"), 3);
    for (const char* source : {"energy", "temperature", "processor", "memory", "graphics", "battery", "power_status"}) {
        EXPECT_EQ(times(std::string("read.") + source), 3) << source;
        EXPECT_EQ(times(std::string("files.") + source), 3) << source;
        EXPECT_GE(after.at(std::string("read.") + source).first, before.at(std::string("read.") + source).first);
    }
}

// A reader whose slow read lost it the turn reads that source alone, once a period, each answer
// kept as it comes (a second that finds none says the source is slow, and how slow); its first
// read that is not slow gives the source back to the turn, and the reader goes back to waiting.
TEST(ReaderLoop, ASlowSourceIsReadAloneUntilAReadIsNotSlow) {
    Loop loop;
    ReadingTurns& turns = loop.context.turns;
    ASSERT_EQ(turns.add_reader(), 1);
    ASSERT_TRUE(turns.begin_read(0, ReadingSource::Memory, t0));
    ASSERT_TRUE(turns.hand_over_if_stuck(t0 + 1s, 100ms));
    EXPECT_FALSE(turns.end_read(0, ReadingSource::Memory, t0 + 1200ms, 1200ms));
    ASSERT_EQ(turns.own_source(0), ReadingSource::Memory);
    loop.clock->at = t0 + 1200ms;
    loop.probe->memory = {hal::MemoryStatus{1000, 500}, hal::MemoryStatus{1000, 400}, hal::MemoryStatus{1000, 300}};
    std::vector<MonitorTimePoint> reads;
    loop.probe->on_read = [&](ReadingSource source) {
        if (source != ReadingSource::Memory) return;
        reads.push_back(loop.clock->at);
        loop.clock->at += reads.size() < 3 ? 1200ms : 5ms;
    };
    std::optional<StepReadings> taken, after;
    loop.clock->on_wait = [&] {
        if (reads.size() == 2 && !taken) {
            taken = gather_answers(loop.context, loop.clock->at);
            after = gather_answers(loop.context, loop.clock->at + 100ms);
        }
        if (reads.size() == 3) turns.close();
    };
    loop.run();
    EXPECT_EQ(reads, (std::vector{t0 + 1200ms, t0 + 2400ms, t0 + 3600ms})) << "at once: each read outlasts the period";
    ASSERT_TRUE(taken && taken->counters.memory);
    EXPECT_EQ((*taken->counters.memory)->available_bytes, 400u);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->counters.memory);
    EXPECT_EQ(after->late[source_index(ReadingSource::Memory)], Lateness{.slow_ms = 1200});
    EXPECT_EQ(turns.own_source(0), std::nullopt) << "given back";
    EXPECT_TRUE(loop.received.empty()) << "no second of its own: reader 1 has the turn";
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
    for (std::uint64_t i = 0; i < loop.received.size(); ++i) ASSERT_EQ(loop.received[i].thermal.elapsed_s, i);
    EXPECT_EQ(loop.clock->waits[1], t0 + 2s);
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
