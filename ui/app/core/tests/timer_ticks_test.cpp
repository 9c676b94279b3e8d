// The one-second beat over the scripted seconds of a monitoring feed: what it stores in the shared
// cells and writes on the windows, with and without a window.
#include "velarin/ui/window/timer_ticks.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "recording_sink.hpp"
#include "velarin/ui/monitor/thermal.hpp"

namespace velarin::ui {
namespace {

using hal::AcLineStatus;
using hal::BatteryPresence;

hal::HalError failed(std::string what) { return hal::HalError::unavailable(std::move(what)); }

// The seconds the reading threads would send: processor counters that advance by a chosen busy
// share every second, the memory a quarter free, no graphics, and the battery and power status
// as set.
struct CountingSeconds {
    std::vector<double> core_loads = {25.0, 75.0};  // percent busy between two seconds
    bool cores_fail = false;
    std::uint64_t calls = 0;
    hal::HalResult<hal::BatteryPower> battery = std::unexpected(failed("batterie"));
    hal::HalResult<hal::PowerStatus> power = std::unexpected(failed("alimentation"));
    std::optional<double> performance;  // the report's, in each second's sample

    static hal::CpuTimes times_after(std::uint64_t steps, double busy_percent) {
        const auto busy = static_cast<std::uint64_t>(busy_percent * 10.0) * steps;
        const std::uint64_t total = 1000 * steps;
        return {total - busy, total - busy + busy / 2, busy / 2};  // kernel includes idle
    }
    SecondReadings next() {
        SecondReadings second;
        second.thermal.elapsed_s = calls;
        second.thermal.sample.performance_percent = performance;
        ++calls;
        ProcessorCounters processor;
        processor.times = times_after(calls, 50.0);
        if (cores_fail) {
            processor.cores = std::unexpected(failed("compteurs"));
        } else {
            std::vector<hal::CoreCounters> cores;
            for (const double load : core_loads) {
                const auto t = times_after(calls, load);
                cores.push_back({2400, t.idle, t.kernel, t.user});
            }
            processor.cores = std::move(cores);
        }
        second.counters.processor = std::move(processor);
        second.counters.memory = hal::MemoryStatus{8ull << 30, 2ull << 30};
        second.counters.graphics = std::unexpected(failed("gpu"));
        second.counters.battery = battery;
        second.counters.power_status = power;
        return second;
    }
};

// What the threads would have handed over, set by the test before each beat.
struct ScriptedFeed final : MonitorFeed {
    std::deque<SecondReadings> seconds;
    std::optional<std::uint32_t> frames;

    bool check_stuck_reads() override { return false; }
    std::vector<SecondReadings> take_seconds() override {
        std::vector<SecondReadings> taken(seconds.begin(), seconds.end());
        seconds.clear();
        return taken;
    }
    std::optional<std::uint32_t> latest_frame_rate() override { return std::exchange(frames, std::nullopt); }
    std::uint64_t present = 0;
    std::uint64_t present_second() override { return present; }
};

Cell<MonitorTimerState> timer_for(std::size_t cores) {
    MonitorTimerState state;
    state.histories.cores.resize(cores);
    state.subtitles = {"CPU subtitle", "RAM subtitle", "GPU subtitle"};
    return Cell<MonitorTimerState>(std::move(state));
}

StatusInputs english_status() {
    StatusInputs inputs;
    inputs.english = true;
    inputs.table = &english_texts();
    inputs.battery_health = hal::BatteryHealth{};
    inputs.battery_health->design_mwh = 46000;
    inputs.battery_health->full_mwh = 23000;  // worn by half
    inputs.bios = {"BIOS up to date", std::nullopt, 0};
    return inputs;
}

// A beat over scripted seconds: the cells it shares, and the window it writes.
struct Beats {
    CountingSeconds counting;
    ScriptedFeed feed;
    Cell<ThermalHistory> history;
    Cell<MonitorTimerState> state = timer_for(2);
    Cell<LatestReadings> latest;
    StatusInputs inputs = english_status();
    test::RecordingSink<MainWindowSurface> window;

    // One beat, with `count` seconds of counters come since the last.
    void beat_with(int count, LiveParts parts = LiveParts::all(), bool with_window = true) {
        for (int i = 0; i < count; ++i) {
            feed.seconds.push_back(counting.next());
            feed.present = feed.seconds.back().thermal.elapsed_s;
        }
        beat(feed, history, state, latest, inputs, with_window ? &window : nullptr, parts);
    }
};

TEST(Beat, FirstSecondHasNoLoadsTheSecondHasThem) {
    Beats b;
    b.counting.battery = hal::BatteryPower{6.8, 71, 190, false};
    test::RecordingSink<MainWindowSurface>& window = b.window;

    b.beat_with(1);
    EXPECT_EQ(b.latest.get().cpu_percent, std::nullopt);
    EXPECT_EQ(b.latest.get().memory_percent, 75.0);
    EXPECT_EQ(b.latest.get().battery_watts, 6.8);
    EXPECT_EQ(window.written(main_window::average_load_text), "—");
    EXPECT_EQ(window.written(main_window::busiest_core_text), "—");
    EXPECT_EQ(window.written(main_window::logical_core_count), 2);
    EXPECT_EQ(window.written(main_window::battery_power_text), "6.8 W");
    EXPECT_EQ(window.written(main_window::battery_percent_text), "71 %");
    EXPECT_EQ(window.written(main_window::battery_time_text), "190 min");
    EXPECT_EQ(window.written(main_window::battery_present), true);

    b.beat_with(1);
    EXPECT_EQ(b.latest.get().cpu_percent, 50.0);
    EXPECT_EQ(window.written(main_window::average_load_text), "50 %");
    EXPECT_EQ(window.written(main_window::busiest_core_text), "Core 1 · 75 %");
    const auto cores = window.written(main_window::core_loads);
    ASSERT_TRUE(cores);
    ASSERT_EQ(cores->size(), 2u);
    EXPECT_EQ((*cores)[0].load_text, "25 %");
    EXPECT_EQ((*cores)[0].frequency, "2.40 GHz");
    const auto cards = window.written(main_window::monitor_cards);
    ASSERT_TRUE(cards);
    EXPECT_EQ((*cards)[0].value, "50 %");
    EXPECT_EQ((*cards)[0].subtitle, "CPU subtitle");
    EXPECT_EQ(window.written(main_window::power_card)->value, "6.8 W");
}

// The slowdown verdict takes the processor load read each second, as the cards show it, when the
// report gives none (a report overdue behind a hung source).
TEST(Beat, TheVerdictTakesTheLoadReadEachSecond) {
    Beats b;
    b.counting.performance = 60.0;
    b.beat_with(4);
    EXPECT_EQ(b.window.written(main_window::throttling_headline), "Sustained slowdown detected");
    EXPECT_EQ(b.window.written(main_window::throttling_measurements)->rfind("average load 50 %, performance 60 %", 0),
              0u)
        << *b.window.written(main_window::throttling_measurements);
}

TEST(Beat, BatteryFromThePowerStatusAndNoBatteryAtAll) {
    Beats b;
    test::RecordingSink<MainWindowSurface>& window = b.window;

    // On mains with a full battery the rate reads 0 and the battery reading fails.
    b.counting.power = hal::PowerStatus{AcLineStatus::Online, BatteryPresence::Present, 100};
    b.beat_with(1);
    EXPECT_EQ(window.written(main_window::battery_present), true);
    EXPECT_EQ(window.written(main_window::battery_charging), true);
    EXPECT_EQ(window.written(main_window::battery_percent), 100.0);
    EXPECT_EQ(window.written(main_window::battery_power_text), "—");
    EXPECT_EQ(b.latest.get().battery_watts, std::nullopt);

    b.counting.power = hal::PowerStatus{AcLineStatus::Online, BatteryPresence::Absent, std::nullopt};
    b.beat_with(1);
    EXPECT_EQ(window.written(main_window::battery_present), false);
    EXPECT_EQ(window.written(main_window::battery_charging), false);
    EXPECT_EQ(window.written(main_window::battery_percent), 0.0);
    EXPECT_EQ(window.written(main_window::battery_power_note), "no battery detected");
    for (const auto text :
         {main_window::battery_power_text, main_window::battery_percent_text, main_window::battery_time_text}) {
        EXPECT_EQ(window.written(text), "—") << text.name;
    }
}

TEST(Beat, WithoutPerCoreCountersOrWindow) {
    Beats b;
    b.state = timer_for(0);
    b.counting.cores_fail = true;
    test::RecordingSink<MainWindowSurface>& window = b.window;
    b.beat_with(2);
    EXPECT_EQ(window.written(main_window::core_loads), std::vector<CoreLoad>{});
    EXPECT_EQ(window.written(main_window::logical_core_count), 0);
    EXPECT_EQ(window.written(main_window::average_load_text), "—");
    EXPECT_EQ(window.written(main_window::busiest_core_text), "—");

    // Hidden or gone, the window is skipped but the histories and the latest readings advance.
    b.beat_with(1, LiveParts::all(), false);
    EXPECT_EQ(b.state.get().histories.cpu_load.size(), 3u);
    EXPECT_EQ(b.latest.get().cpu_percent, 50.0);
}

// The beat rebuilds only what the page on screen draws; the histories advance every second
// whatever is shown, and a page that comes on screen gets its parts at once.
TEST(Beat, OnlyThePageOnScreenIsRebuiltAndAPageComingOnScreenAtOnce) {
    Beats b;
    b.counting.battery = hal::BatteryPower{6.8, 71, 190, false};
    test::RecordingSink<MainWindowSurface>& window = b.window;
    const auto written_parts = [&] {
        return std::vector<bool>{window.written(main_window::monitor_cards).has_value(),
                                 window.written(main_window::core_loads).has_value(),
                                 window.written(main_window::logical_core_count).has_value(),
                                 window.written(main_window::average_load_text).has_value(),
                                 window.written(main_window::busiest_core_text).has_value(),
                                 window.written(main_window::power_card).has_value(),
                                 window.written(main_window::thermal_cards).has_value()};
    };
    const std::vector<bool> nothing(7, false);

    // The System page, then the window hidden: no card or row, but the battery and the readings.
    b.beat_with(1, live_parts_of(kSystemPage));
    b.beat_with(1, live_parts_of(std::nullopt));
    b.beat_with(1, live_parts_of(std::nullopt));
    EXPECT_EQ(written_parts(), nothing);
    EXPECT_EQ(window.written(main_window::battery_power_text), "6.8 W");
    EXPECT_EQ(b.latest.get().cpu_percent, 50.0);
    EXPECT_EQ(b.state.get().histories.cpu_load.size(), 3u) << "no second is lost while nothing is shown";
    EXPECT_EQ(b.state.get().histories.cores[1].load.size(), 3u);

    // The Performance page comes on screen: its rows at once, with the seconds recorded meanwhile.
    show_live_parts(window, live_parts_of(kPerformancePage), b.state.get(), b.history.get(), english_texts());
    const auto cores = window.written(main_window::core_loads);
    ASSERT_TRUE(cores);
    ASSERT_EQ(cores->size(), 2u);
    EXPECT_EQ((*cores)[1].load_text, "75 %");
    EXPECT_EQ((*cores)[1].curve, curve_points(b.state.get().histories.cores[1].load, 0.0, 100.0).line);
    EXPECT_EQ(window.written(main_window::busiest_core_text), "Core 1 · 75 %");
    EXPECT_EQ(written_parts(), (std::vector<bool>{false, true, true, true, true, false, false}));

    // Beats on the Supervision page rebuild its cards and leave the per-core rows alone.
    window.clear();
    b.beat_with(1, live_parts_of(kSupervisionPage));
    EXPECT_EQ(written_parts(), (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(window.written(main_window::monitor_cards)->at(0).value, "50 %");

    // On the Battery page, the power card only.
    window.clear();
    b.beat_with(1, live_parts_of(kBatteryPage));
    EXPECT_EQ(written_parts(), (std::vector<bool>{false, false, false, false, false, true, false}));
    EXPECT_EQ(window.written(main_window::power_card)->value, "6.8 W");
}

MonitorSample hot_sample(double celsius, std::optional<double> watts) {
    MonitorSample sample;
    sample.temperature_c = celsius;
    sample.package_power_w = watts;
    return sample;
}

// A second of the reading threads with a temperature and a power, and no counters.
SecondReadings hot(double celsius, std::optional<double> watts, std::uint64_t second) {
    SecondReadings readings;
    readings.thermal = {hot_sample(celsius, watts), second};
    readings.notes.power_due = true;
    return readings;
}

TEST(Beat, ThermalCardsOnlyWhenSomethingNewCameTheRestEverySecond) {
    Beats b;
    test::RecordingSink<MainWindowSurface>& window = b.window;

    b.beat_with(0);  // nothing arrived
    EXPECT_FALSE(window.written(main_window::thermal_cards));
    EXPECT_EQ(window.written(main_window::cpu_power_text), "—");
    EXPECT_EQ(window.written(main_window::cpu_power_source), "") << "no measurement could have come yet";
    EXPECT_EQ(window.written(main_window::health_level), 1) << "the worn battery";
    EXPECT_EQ(window.written(main_window::health_summary), "Needs attention");
    ASSERT_TRUE(window.written(main_window::alert_rows));
    EXPECT_EQ(window.written(main_window::alert_rows)->at(0).level, 1);

    window.clear();
    b.feed.seconds = {hot(93.0, 11.0, 0), hot(94.0, 12.5, 1)};
    b.beat_with(0);
    const auto cards = window.written(main_window::thermal_cards);
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->size(), 3u);
    EXPECT_EQ(cards->at(0).value, "94.0 °C");
    EXPECT_EQ(window.written(main_window::cpu_power_text), "12.5 W");
    EXPECT_EQ(window.written(main_window::alert_rows)->at(1).level, 1) << "hot";

    // A second without power brings why with it.
    window.clear();
    SecondReadings failed_power = hot(60.0, std::nullopt, 2);
    failed_power.notes.power = hal::HalError::unavailable("compteur d'énergie absent");
    b.feed.seconds = {failed_power};
    b.beat_with(0);
    EXPECT_TRUE(window.written(main_window::thermal_cards));
    EXPECT_EQ(window.written(main_window::cpu_power_source), "processor power not measurable on this machine")
        << "in the window's words";

    // Without a window the seconds still reach the history.
    b.feed.seconds = {hot(61.0, 5.0, 3)};
    b.beat_with(0, LiveParts::all(), false);
    EXPECT_EQ(b.history.get().samples.size(), 4u);
}

// Seconds that arrive while the Thermal page is not on screen reach the history without a card
// being built; the page coming on screen shows them at once, and beats on it follow new ones.
TEST(Beat, ThermalCardsOnlyWhileTheirPageIsOnScreen) {
    Beats b;
    test::RecordingSink<MainWindowSurface>& window = b.window;

    b.feed.seconds = {hot(93.0, 11.0, 0), hot(94.0, 12.5, 1)};
    b.beat_with(0, live_parts_of(kSupervisionPage));
    b.feed.seconds = {hot(95.0, 13.0, 2)};
    b.beat_with(0, live_parts_of(std::nullopt));
    EXPECT_FALSE(window.written(main_window::thermal_cards));
    EXPECT_EQ(b.history.get().samples.size(), 3u);
    EXPECT_EQ(window.written(main_window::alert_rows)->at(1).level, 1) << "the rest of the pass goes on: hot";
    EXPECT_EQ(window.written(main_window::health_level), 1);

    window.clear();
    MonitorTimerState monitor;
    show_live_parts(window, live_parts_of(kThermalPage), monitor, b.history.get(), english_texts());
    const auto cards = window.written(main_window::thermal_cards);
    ASSERT_TRUE(cards);
    EXPECT_EQ(*cards, build_thermal_cards(b.history.get(), english_texts()));
    EXPECT_EQ(cards->at(0).value, "95.0 °C");
    EXPECT_EQ(cards->at(0).footnote, "max 95.0 °C");
    EXPECT_FALSE(window.written(main_window::monitor_cards)) << "only what the Thermal page draws";

    window.clear();
    b.feed.seconds = {hot(96.0, 14.0, 3)};
    b.beat_with(0, live_parts_of(kThermalPage));
    ASSERT_TRUE(window.written(main_window::thermal_cards));
    EXPECT_EQ(window.written(main_window::thermal_cards)->at(0).value, "96.0 °C");
}

// The reading threads' seconds stop after second 3 (a reading that hangs) while the seconds go on:
// the figures stay current for two seconds, then the cards, the power readings, the overlay and
// the tooltip show none, their notes say how long no reading came (not that the machine lacks a
// source), the temperature alert (the System page's Thermal row) says so too rather than give the
// last figure as current, and the history records the seconds without readings. The stalled
// step's second, late, is dropped; the next step's brings the figures back.
TEST(Beat, AStalledStepNeverShowsItsLastFiguresAsCurrent) {
    Beats b;
    test::RecordingSink<MainWindowSurface>& window = b.window;
    b.latest.set(LatestReadings{12.0, 48.0, 3.0, std::nullopt});
    const Cell<std::string> plan("Balanced");
    test::RecordingSink<OverlaySurface> overlay;
    test::RecordingSink<TraySurface> tray;
    const auto tick = [&](std::uint64_t present) {
        b.feed.present = present;
        beat(b.feed, b.history, b.state, b.latest, b.inputs, &window, LiveParts::all());
        overlay_tick(b.feed, b.history, b.latest, plan, english_texts(), &overlay, &tray);
    };
    const auto thermal_values = [&] {
        const auto cards = window.written(main_window::thermal_cards);
        return cards ? cards->at(0).value + " | " + cards->at(2).value : std::string("(none)");
    };

    b.feed.seconds = {hot(70.0, 9.0, 0), hot(71.0, 9.5, 1), hot(72.0, 10.0, 2), hot(73.0, 10.5, 3)};
    tick(3);
    EXPECT_EQ(thermal_values(), "73.0 °C | 10.5 W");
    for (const std::uint64_t present : {4u, 5u}) {
        tick(present);
        EXPECT_EQ(window.written(main_window::cpu_power_text), "10.5 W") << "still current at " << present;
        EXPECT_EQ(overlay.written(overlay_window::temperature_text), "73.0 °C") << present;
    }
    EXPECT_EQ(b.history.get().samples.size(), 4u);

    for (const std::uint64_t present : {6u, 7u, 150u}) {
        window.clear();
        tick(present);
        EXPECT_EQ(thermal_values(), "— | —") << "at " << present;
        EXPECT_EQ(window.written(main_window::cpu_power_text), "—") << present;
        EXPECT_EQ(overlay.written(overlay_window::temperature_text), "—") << present;
        EXPECT_EQ(overlay.written(overlay_window::power_text), "—") << present;
        EXPECT_EQ(overlay.written(overlay_window::cpu_text), "—") << present;
        EXPECT_EQ(tray.written(tray_icon::tray_text), "Velarin · Balanced\nCPU — · Memory —\nGPU — · — · — · —")
            << present;
        const std::string note = "no reading for " + std::to_string(present - 3) + " s";
        const auto cards = window.written(main_window::thermal_cards);
        ASSERT_TRUE(cards);
        EXPECT_EQ(cards->at(0).footnote, note);
        EXPECT_EQ(cards->at(2).footnote, note);
        EXPECT_EQ(window.written(main_window::cpu_power_source), note);
        EXPECT_EQ(window.written(main_window::battery_power_note), note);
        const auto usage = window.written(main_window::monitor_cards);
        ASSERT_TRUE(usage);
        EXPECT_EQ(usage->at(1).footnote, note) << "the memory";
        const auto alerts = window.written(main_window::alert_rows);
        ASSERT_TRUE(alerts);
        EXPECT_EQ(alerts->at(1).level, 2) << present;
        EXPECT_EQ(alerts->at(1).detail, note) << present;
        const auto health = window.written(main_window::health_rows);
        ASSERT_TRUE(health);
        EXPECT_EQ(health->at(1).value, "Not evaluable") << present;
    }
    // One entry without readings for each second from 4 to 148, in order.
    const ThermalHistory& recorded = b.history.get();
    ASSERT_EQ(recorded.samples.size(), 149u);
    for (std::uint64_t i = 4; i < 149; ++i) {
        EXPECT_EQ(recorded.samples[i], (ThermalSample{MonitorSample{}, i, true})) << i;
    }
    EXPECT_NE(thermal_csv(recorded).find("\n4,,\n5,,\n"), std::string::npos);
    EXPECT_EQ(b.state.get().histories.memory_used.size(), 60u) << "the one-second histories too";

    // The stalled step ends at 150: its second 4 is late and dropped; the step that follows at
    // once, stamped 150, is current.
    b.feed.seconds = {hot(73.5, 10.6, 4)};
    tick(150);
    EXPECT_EQ(window.written(main_window::cpu_power_text), "—");
    EXPECT_EQ(b.history.get().samples.size(), 149u);
    b.feed.seconds = {hot(74.0, 11.0, 150)};
    tick(150);
    EXPECT_EQ(thermal_values(), "74.0 °C | 11.0 W");
    EXPECT_EQ(window.written(main_window::cpu_power_text), "11.0 W");
    EXPECT_EQ(overlay.written(overlay_window::temperature_text), "74.0 °C");
    EXPECT_EQ(window.written(main_window::alert_rows)->at(1).detail, "74.0 °C (< 90 °C)");
}

TEST(OverlayTick, FrameRateOfThisSecondOnly) {
    ScriptedFeed feed;
    const Cell<ThermalHistory> history;
    history.borrow()->samples.push_back({hot_sample(51.0, 7.4), 4});
    const Cell<LatestReadings> latest(LatestReadings{12.0, 48.0, 3.0, std::nullopt});
    const Cell<std::string> plan("Balanced");
    test::RecordingSink<OverlaySurface> overlay;
    test::RecordingSink<TraySurface> tray;

    feed.frames = 60;
    overlay_tick(feed, history, latest, plan, english_texts(), &overlay, &tray);
    EXPECT_EQ(overlay.written(overlay_window::fps_text), "60");
    EXPECT_EQ(tray.written(tray_icon::tray_text),
              "Velarin · Balanced\nCPU 12 % · Memory 48 %\nGPU 3 % · 51.0 °C · 7.4 W · 60 Frames/s");

    overlay_tick(feed, history, latest, plan, english_texts(), &overlay, &tray);
    EXPECT_EQ(overlay.written(overlay_window::fps_text), "—");
}

}  // namespace
}  // namespace velarin::ui
