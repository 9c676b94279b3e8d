// A source that stalls, with the reading threads running for real on a clock the test advances and
// the interface thread's side taking in each second as the beat does: only that source's figures
// go blank, each with its reason; two stalls at once leave a third source read; a temperature
// filled in from the system report says so with its age, and is overdue once the report is.
#include <gtest/gtest.h>

#include <string>

#include "runtime_fixture.hpp"
#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/window/readouts.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
using testing::Machine;
using testing::Screen;
using testing::Stall;

// What a user reads of each source's figures, the card's value and note (for the power status,
// the battery note and whether a status is there).
struct Figures {
    std::string temperature, temperature_note;
    std::string frequency, frequency_note;
    std::string power, power_note;
    std::string processor, processor_note;
    std::string memory, memory_note;
    std::string graphics, graphics_note;
    std::string battery, battery_note;
    bool power_status = false;
    std::string power_status_note;
};

Figures figures_of(const Screen& screen) {
    const TextTable& en = english_texts();
    const auto thermal = build_thermal_cards(screen.thermal, en);
    const MonitorHistories& h = screen.monitor.histories;
    const auto usage = build_usage_cards(h, en, std::vector<std::string>{"", "", ""});
    return {thermal[0].value,
            thermal[0].footnote,
            thermal[1].value,
            thermal[1].footnote,
            thermal[2].value,
            thermal[2].footnote,
            usage[0].value,
            usage[0].footnote,
            usage[1].value,
            usage[1].footnote,
            usage[2].value,
            usage[2].footnote,
            usage[3].value,
            usage[3].footnote,
            h.power_status.has_value(),
            h.late_note(ReadingSource::PowerStatus).value_or("")};
}

constexpr const char* kDash = "\u2014";

// The figures of a machine where everything answers, at second 4.
Figures all_answering() {
    return {"55.0 \u00b0C", "max 55.0 \u00b0C",
            "2400 MHz",     "max 2400 MHz",
            "8.0 W",        "max 8.0 W",
            "50 %",         "last 60 seconds",
            "75 %",         "0.0 GiB / 0.0 GiB used",
            "12 %",         "last 60 seconds",
            "6.0 W",        "charging \u00b7 remaining 120 min \u00b7 80 % \u00b7 0\u201310 W",
            true,           ""};
}

// Runs the seconds from `from` to `to` with the turn on a reader that measures the power (400 ms
// into each second) or not (the counter stalled elsewhere), taking each second in as it comes.
void run_seconds(Machine& m, Screen& screen, MonitorRuntime& runtime, std::uint64_t from, std::uint64_t to,
                 bool measured) {
    for (std::uint64_t second = from; second <= to; ++second) {
        // To the second's start: its step begins.
        m.clock->advance(screen.thermal.start + second * 1s - m.clock->now());
        if (measured) {
            ASSERT_TRUE(m.waited());  // the measurement's wait
            m.clock->advance(400ms);
        }
        ASSERT_TRUE(screen.until_second(runtime, second)) << second;
        ASSERT_TRUE(m.waited()) << second;  // the step of the next second awaited
    }
}

// Each source stalled in turn from the step of second 1 on. Three quarters into that second the
// interface thread finds no second and the read stuck: the stand-by takes the turn, and from then
// on reads every other source, once a second. At second 4 only the stalled source's figures are
// blank, each card saying how long it has had no reading (since second 0: its first step read at
// 0 s, and measured the power at 0.4 s); every other figure is there.
TEST(StalledSources, EachStalledSourceBlanksOnlyItsOwnFigures) {
    const struct Case {
        const char* name;
        ReadingSource source;
        void (*blank)(Figures&, const std::string&);
    } cases[] = {
        {"temperature", ReadingSource::Temperature,
         [](Figures& f, const std::string& note) { f.temperature = kDash, f.temperature_note = note; }},
        {"energy counter", ReadingSource::EnergyCounter,
         [](Figures& f, const std::string& note) { f.power = kDash, f.power_note = note; }},
        {"processor counters", ReadingSource::Processor,
         [](Figures& f, const std::string& note) {
             f.frequency = kDash, f.frequency_note = note;
             f.processor = kDash, f.processor_note = note;
         }},
        {"memory", ReadingSource::Memory,
         [](Figures& f, const std::string& note) { f.memory = kDash, f.memory_note = note; }},
        {"graphics", ReadingSource::Graphics,
         [](Figures& f, const std::string& note) { f.graphics = kDash, f.graphics_note = note; }},
        {"battery", ReadingSource::Battery,
         [](Figures& f, const std::string& note) { f.battery = kDash, f.battery_note = note; }},
        {"power status", ReadingSource::PowerStatus,
         [](Figures& f, const std::string& note) { f.power_status = false, f.power_status_note = note; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.answering();
        auto stall = std::make_shared<Stall>();
        testing::stall_source(m, c.source, stall);
        Screen screen(m.clock->now());
        // No report: its figures play no part here.
        MonitorRuntime runtime(m.sources(), screen.thermal.start, testing::one_report());
        ASSERT_TRUE(testing::start_to_second_0(m, screen, runtime));
        const bool energy = c.source == ReadingSource::EnergyCounter;
        ASSERT_TRUE(testing::stall_in_second_1(m, runtime, *stall, energy));
        ASSERT_TRUE(screen.until_second(runtime, 1));
        ASSERT_TRUE(m.waited(energy ? 1 : 2));  // past second 2's start already, when measured
        if (!energy) {
            m.clock->advance(400ms);  // second 2's measurement, begun at 2.15 s
            ASSERT_TRUE(screen.until_second(runtime, 2));
            ASSERT_TRUE(m.waited());
            run_seconds(m, screen, runtime, 3, 4, true);
        } else {
            run_seconds(m, screen, runtime, 2, 4, false);
        }
        EXPECT_EQ(runtime.reading_threads(), 2);

        Figures expected = all_answering();
        c.blank(expected, energy ? "no reading for 4 s" : "no reading for 5 s");
        const Figures shown = figures_of(screen);
        EXPECT_EQ(shown.temperature, expected.temperature);
        EXPECT_EQ(shown.temperature_note, expected.temperature_note);
        EXPECT_EQ(shown.frequency, expected.frequency);
        EXPECT_EQ(shown.frequency_note, expected.frequency_note);
        EXPECT_EQ(shown.power, expected.power);
        EXPECT_EQ(shown.power_note, expected.power_note);
        EXPECT_EQ(shown.processor, expected.processor);
        EXPECT_EQ(shown.processor_note, expected.processor_note);
        EXPECT_EQ(shown.memory, expected.memory);
        EXPECT_EQ(shown.memory_note, expected.memory_note);
        EXPECT_EQ(shown.graphics, expected.graphics);
        EXPECT_EQ(shown.graphics_note, expected.graphics_note);
        EXPECT_EQ(shown.battery, expected.battery);
        EXPECT_EQ(shown.battery_note, expected.battery_note);
        EXPECT_EQ(shown.power_status, expected.power_status);
        EXPECT_EQ(shown.power_status_note, expected.power_status_note);

        stall->release.open();
        const auto outcome = runtime.stop();
        EXPECT_TRUE(outcome.reader_joined);
        EXPECT_TRUE(outcome.standby_joined);
    }
}

// The temperature stalls on the reading thread, then the energy counter on its stand-by: a third
// reading thread takes the turn and reads every other source. The frequency, the loads and the
// battery stay; the temperature and the power say how long they have had no reading.
TEST(StalledSources, TwoStallsAtOnceNeverBlankAThirdFigure) {
    Machine m;
    m.answering();
    auto temperature = std::make_shared<Stall>();
    auto counter = std::make_shared<Stall>();
    testing::stall_source(m, ReadingSource::Temperature, temperature);
    testing::stall_source(m, ReadingSource::EnergyCounter, counter);
    Screen screen(m.clock->now());
    MonitorRuntime runtime(m.sources(), screen.thermal.start, testing::one_report());
    ASSERT_TRUE(testing::start_to_second_0(m, screen, runtime));

    // Second 1: the temperature stalls on the reading thread; the stand-by takes over at 1.75 s
    // and sends second 1 at 2.15 s; its step of second 2 then stalls in the counter.
    // The counter stalls from its next first half on: the stand-by's of second 2.
    ASSERT_TRUE(testing::stall_in_second_1(m, runtime, *temperature, false, [&] { counter->armed = true; }));
    ASSERT_TRUE(screen.until_second(runtime, 1));
    ASSERT_TRUE(counter->stalled.wait());

    // Three quarters into second 2: both threads stuck, a third one starts and takes the turn.
    m.clock->advance(600ms);
    EXPECT_EQ(runtime.reading_threads(), 2);
    ASSERT_TRUE(runtime.check_stuck_reads());
    EXPECT_EQ(runtime.reading_threads(), 3);
    ASSERT_TRUE(screen.until_second(runtime, 2));
    ASSERT_TRUE(m.waited(2));  // the stand-by's earlier wait of second 2, and the third thread's
    run_seconds(m, screen, runtime, 3, 4, false);

    const Figures shown = figures_of(screen);
    EXPECT_EQ(shown.temperature, kDash);
    EXPECT_EQ(shown.temperature_note, "no reading for 4 s");
    EXPECT_EQ(shown.power, kDash);
    EXPECT_EQ(shown.power_note, "no reading for 2 s") << "measured last by the stand-by, at 2.15 s";
    EXPECT_EQ(shown.frequency, "2400 MHz");
    EXPECT_EQ(shown.processor, "50 %");
    EXPECT_EQ(shown.memory, "75 %");
    EXPECT_EQ(shown.graphics, "12 %");
    EXPECT_EQ(shown.battery, "6.0 W");
    EXPECT_TRUE(shown.power_status);

    temperature->release.open();
    counter->release.open();
    runtime.stop();
}

// The processor's temperature stalls; the system report's thermal zones stand in, the card saying
// so with the report's age, and the alert, the overlay and the chart use them. Then the report
// thread hangs too (a hung embedded controller): once the report is older than its limit the
// temperature is overdue everywhere: blank, "no reading for N s", a gap in the curve, the alert
// not evaluable with the card's reason.
TEST(StalledSources, TheThermalZonesStandInWithTheirAgeUntilTheyAreOverdueToo) {
    Machine m;
    m.answering();
    hal::SystemReport report;
    report.processor_temperatures = std::vector<hal::ProcessorTemperature>{{"zone", 63.8}};
    m.report_probe->reports = {report};
    // The report's second run (at 5 s) hangs.
    auto report_stall = std::make_shared<Stall>();
    m.report_probe->on_report = [report_stall, probe = m.report_probe.get()] {
        report_stall->armed = probe->report_runs.load() >= 2;
        report_stall->hold();
    };
    auto stall = std::make_shared<Stall>();
    testing::stall_source(m, ReadingSource::Temperature, stall);
    Screen screen(m.clock->now());
    MonitorRuntime runtime(m.sources(), screen.thermal.start);
    ASSERT_TRUE(testing::start_to_second_0(m, screen, runtime));
    EXPECT_FALSE(screen.thermal.samples.back().sample.temperature_from_report) << "the processor's own";

    ASSERT_TRUE(testing::stall_in_second_1(m, runtime, *stall, false));
    ASSERT_TRUE(screen.until_second(runtime, 1));
    ASSERT_TRUE(m.waited(2));
    m.clock->advance(400ms);
    ASSERT_TRUE(screen.until_second(runtime, 2));
    ASSERT_TRUE(m.waited());
    run_seconds(m, screen, runtime, 3, 4, true);  // the report's second run begins at 5 s, and hangs

    const auto card = [&] { return build_thermal_cards(screen.thermal, english_texts())[0]; };
    const MonitorSample& newest = screen.thermal.samples.back().sample;
    EXPECT_EQ(newest.temperature_c, 63.8);
    EXPECT_TRUE(newest.temperature_from_report);
    EXPECT_EQ(card().value, "63.8 \u00b0C");
    EXPECT_EQ(card().footnote, "ACPI thermal zone \u00b7 4 s ago");
    const auto alerts = refresh_alerts(true, std::nullopt, screen.thermal, std::nullopt);
    EXPECT_EQ(alerts.alerts[1].status, "OK");
    const auto shown_on_overlay = [&] {
        return overlay_readouts(std::nullopt, screen.thermal, screen.latest.get(), english_texts()).temperature;
    };
    EXPECT_EQ(shown_on_overlay(), "63.8 \u00b0C");

    // Seconds 5 and 6: the report, stored at 0 s, is still current (its limit: the 5 s period and
    // 2 s more); from second 7 on, at 7.4 s, it is not.
    run_seconds(m, screen, runtime, 5, 5, true);
    ASSERT_TRUE(report_stall->stalled.wait());
    run_seconds(m, screen, runtime, 6, 7, true);
    EXPECT_EQ(screen.thermal.samples[6].sample.temperature_c, 63.8);
    EXPECT_EQ(screen.thermal.samples[7].sample.temperature_c, std::nullopt);
    EXPECT_EQ(card().value, "\u2014");
    EXPECT_EQ(card().footnote, "no reading for 8 s") << "read last at 0 s, as the report was stored";
    const auto overdue = refresh_alerts(true, std::nullopt, screen.thermal, std::nullopt);
    EXPECT_EQ(overdue.alerts[1].status, "Not evaluable");
    EXPECT_EQ(overdue.alerts[1].detail, "no reading for 8 s");
    EXPECT_EQ(shown_on_overlay(), "\u2014");
    // The curve stops where the zones went overdue: its last point is second 6's, short of the edge.
    const CurvePaths chart = thermal_chart(screen.thermal.samples, ThermalSeries::Temperature, 20.0);
    EXPECT_EQ(chart.line.find("1000.0"), std::string::npos) << chart.line;
    EXPECT_NE(chart.line.find("983.3"), std::string::npos) << chart.line;
    EXPECT_EQ(screen.thermal.samples.back().elapsed_s, 7u);

    stall->release.open();
    report_stall->release.open();
    runtime.stop();
}

}  // namespace
}  // namespace velarin::ui
