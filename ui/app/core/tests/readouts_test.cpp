// The once-a-second readouts: battery properties (with the mains case), the overlay's values and
// the tooltip in both languages, the processor power readings and the alerts' 15-second window.
#include "velarin/ui/window/readouts.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "recording_sink.hpp"

namespace velarin::ui {
namespace {

using hal::AcLineStatus;
using hal::BatteryPower;
using hal::BatteryPresence;
using hal::PowerStatus;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

ThermalHistory history_of(std::initializer_list<std::pair<std::uint64_t, MonitorSample>> entries) {
    ThermalHistory history;
    for (const auto& [elapsed, sample] : entries) history.samples.push_back({sample, elapsed});
    return history;
}

MonitorSample sample_with(std::optional<double> temperature, std::optional<double> power) {
    MonitorSample sample;
    sample.temperature_c = temperature;
    sample.package_power_w = power;
    return sample;
}

TEST(BatteryReadout, FromTheReadingElseFromThePowerStatus) {
    struct Case {
        const char* what;
        std::optional<BatteryPower> reading;
        std::optional<PowerStatus> status;
        BatteryReadout expected;
    };
    const Case cases[] = {
        {"discharging with every figure",
         BatteryPower{7.44, 71, 135, false},
         std::nullopt,
         {true, false, 71.0, "7.4 W", "71 %", "135 min"}},
        {"charging, no estimate",
         BatteryPower{12.0, 40, std::nullopt, true},
         std::nullopt,
         {true, true, 40.0, "12.0 W", "40 %", "—"}},
        {"no percent",
         BatteryPower{3.0, std::nullopt, std::nullopt, false},
         std::nullopt,
         {true, false, 0.0, "3.0 W", "—", "—"}},
        {"the reading wins over the status",
         BatteryPower{5.0, 50, std::nullopt, false},
         PowerStatus{AcLineStatus::Online, BatteryPresence::Present, 99},
         {true, false, 50.0, "5.0 W", "50 %", "—"}},
        // Full or held battery on mains: its rate is 0 and no reading comes.
        {"on mains without a reading",
         std::nullopt,
         PowerStatus{AcLineStatus::Online, BatteryPresence::Present, 100},
         {true, true, 100.0, "—", "100 %", "—"}},
        {"on battery without a reading",
         std::nullopt,
         PowerStatus{AcLineStatus::Offline, BatteryPresence::Present, 64},
         {true, false, 64.0, "—", "64 %", "—"}},
        {"line unknown",
         std::nullopt,
         PowerStatus{AcLineStatus::Unknown, BatteryPresence::Present, std::nullopt},
         {true, false, 0.0, "—", "—", "—"}},
        {"no battery", std::nullopt, PowerStatus{AcLineStatus::Online, BatteryPresence::Absent, std::nullopt}, {}},
        {"battery undetermined", std::nullopt, PowerStatus{AcLineStatus::Online, BatteryPresence::Unknown, 80}, {}},
        {"nothing readable", std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(battery_readout(c.reading, c.status), c.expected) << c.what;
    }
}

TEST(BatteryReadout, ShownOnTheWindow) {
    test::RecordingSink<MainWindowSurface> window;
    show_battery(window,
                 battery_readout(std::nullopt, PowerStatus{AcLineStatus::Online, BatteryPresence::Present, 100}));
    EXPECT_EQ(window.written(main_window::battery_present), true);
    EXPECT_EQ(window.written(main_window::battery_charging), true);
    EXPECT_EQ(window.written(main_window::battery_percent), 100.0);
    EXPECT_EQ(window.written(main_window::battery_percent_text), "100 %");
    EXPECT_EQ(window.written(main_window::battery_power_text), "—");
    EXPECT_EQ(window.written(main_window::battery_time_text), "—");
}

TEST(OverlayReadouts, ValuesAndFallbacks) {
    const LatestReadings latest{12.4, 48.0, 3.0, 9.96};
    const auto full = overlay_readouts(60, history_of({{1, sample_with(51.04, 7.44)}}), latest, english_texts());
    EXPECT_EQ(full, (OverlayReadouts{"60", "12 %", "48 %", "3 %", "51.0 °C", "7.4 W", "60 Frames/s"}));

    // No package power: the battery's power; no frame counter: "—" in both places.
    const auto battery =
        overlay_readouts(std::nullopt, history_of({{1, sample_with(45.0, std::nullopt)}}), latest, french_texts());
    EXPECT_EQ(battery.power, "10.0 W");
    EXPECT_EQ(battery.fps, "—");
    EXPECT_EQ(battery.tooltip_fps, "—");
    EXPECT_EQ(overlay_readouts(5, {}, latest, french_texts()).tooltip_fps, "5 Images/s");

    // Only the newest sample counts; absent or not finite readings are "—".
    const auto stale =
        overlay_readouts(std::nullopt, history_of({{1, sample_with(70.0, 20.0)}, {2, sample_with(std::nullopt, kNan)}}),
                         LatestReadings{kNan, std::nullopt, std::nullopt, std::nullopt}, english_texts());
    EXPECT_EQ(stale, (OverlayReadouts{"—", "—", "—", "—", "—", "—", "—"}));
}

TEST(TrayTooltip, ThreeLinesInTheUsersLanguage) {
    const OverlayReadouts readouts{"60", "12 %", "48 %", "3 %", "51.0 °C", "7.4 W", "60 Frames/s"};
    EXPECT_EQ(tray_tooltip(english_texts(), "Balanced", readouts),
              "Velarin · Balanced\nCPU 12 % · Memory 48 %\nGPU 3 % · 51.0 °C · 7.4 W · 60 Frames/s");
    const auto french = overlay_readouts(std::nullopt, {}, {}, french_texts());
    EXPECT_EQ(tray_tooltip(french_texts(), "—", french), "Velarin · —\nCPU — · Mémoire —\nGPU — · — · — · —");
}

TEST(OverlayUpdate, WritesWhateverWindowIsThere) {
    test::RecordingSink<OverlaySurface> overlay;
    test::RecordingSink<TraySurface> tray;
    const auto history = history_of({{3, sample_with(50.0, 6.0)}});
    overlay_update(30, history, LatestReadings{20.0, 50.0, 1.0, std::nullopt}, "Eco", french_texts(), &overlay, &tray);
    EXPECT_EQ(overlay.written(overlay_window::fps_text), "30");
    EXPECT_EQ(overlay.written(overlay_window::cpu_text), "20 %");
    EXPECT_EQ(overlay.written(overlay_window::memory_text), "50 %");
    EXPECT_EQ(overlay.written(overlay_window::gpu_text), "1 %");
    EXPECT_EQ(overlay.written(overlay_window::temperature_text), "50.0 °C");
    EXPECT_EQ(overlay.written(overlay_window::power_text), "6.0 W");
    EXPECT_EQ(tray.written(tray_icon::tray_text),
              "Velarin · Eco\nCPU 20 % · Mémoire 50 %\nGPU 1 % · 50.0 °C · 6.0 W · 30 Images/s");

    // The icon gone: the overlay is still updated.
    overlay.clear();
    overlay_update(std::nullopt, history, {}, "Eco", french_texts(), &overlay, nullptr);
    EXPECT_EQ(overlay.written(overlay_window::fps_text), "—");
}

TEST(PowerReadings, PackagePowerElseWhyNot) {
    const PowerStatus on_battery{AcLineStatus::Offline, BatteryPresence::Present, 50};
    const PowerStatus no_battery{AcLineStatus::Online, BatteryPresence::Absent, std::nullopt};
    struct Case {
        const char* what;
        ThermalHistory history;
        std::optional<PowerStatus> status;
        std::optional<std::string> status_late;
        const char* power;
        const char* source;
        const char* note;
    };
    ThermalHistory failure = history_of({{1, sample_with(50.0, std::nullopt)}});
    failure.power_failure = "PawnIO indisponible";
    ThermalHistory due_without_reason;
    due_without_reason.power_due = true;
    const Case cases[] = {
        {"measured", history_of({{1, sample_with(50.0, 8.25)}}), on_battery, std::nullopt, "8.2 W",
         "processor energy counters (PawnIO)", "battery electrical state unreadable"},
        {"failure kept", failure, no_battery, std::nullopt, "—", "PawnIO indisponible", "no battery detected"},
        {"not due yet: a plain dash", {}, std::nullopt, std::nullopt, "—", "", "battery electrical state unreadable"},
        {"due, no reason given", due_without_reason, std::nullopt, std::nullopt, "—",
         "processor power not measurable on this machine", "battery electrical state unreadable"},
        {"power status late", {}, std::nullopt, "no reading for 5 s", "—", "", "no reading for 5 s"},
    };
    for (const Case& c : cases) {
        test::RecordingSink<MainWindowSurface> window;
        MonitorHistories readings;
        readings.power_status = c.status;
        readings.late_notes[source_index(ReadingSource::PowerStatus)] = c.status_late;
        show_power_readings(window, english_texts(), c.history, readings);
        EXPECT_EQ(window.written(main_window::cpu_power_text), c.power) << c.what;
        EXPECT_EQ(window.written(main_window::cpu_power_source), c.source) << c.what;
        EXPECT_EQ(window.written(main_window::battery_power_note), c.note) << c.what;
    }
}

TEST(AlertWindow, LastFifteenSeconds) {
    ThermalHistory history;
    for (std::uint64_t s = 0; s <= 20; ++s) history.samples.push_back({sample_with(static_cast<double>(s), {}), s});
    const auto window = alert_window(history);
    ASSERT_EQ(window.size(), 16u);
    EXPECT_EQ(window.front().temperature_c, 5.0);
    EXPECT_EQ(window.back().temperature_c, 20.0);

    // Seconds recorded as overdue hold no readings: the window stays on the last 15 s of readings
    // however long they last, and a gap among the readings does not count as any.
    for (std::uint64_t s = 21; s <= 60; ++s) history.samples.push_back({MonitorSample{}, s, true});
    EXPECT_EQ(alert_window(history), window);
    history.samples.push_back({sample_with(61.0, {}), 61});
    const auto after = alert_window(history);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().temperature_c, 61.0);

    ThermalHistory shorter;  // newest at 10 s
    for (std::uint64_t s = 0; s <= 10; ++s) shorter.samples.push_back({sample_with(static_cast<double>(s), {}), s});
    EXPECT_EQ(alert_window(shorter).size(), 11u);
    EXPECT_TRUE(alert_window({}).empty());
}

TEST(RefreshAlerts, UnreadablePowerStatusIsUnknown) {
    // A battery worn to 30 % with the mains state unreadable: the wear alert stands, the charger
    // cannot be judged.
    const hal::BatteryHealth worn{10000, 7000, 300};
    const AlertsReport report = refresh_alerts(true, worn, {}, std::nullopt);
    ASSERT_EQ(report.alerts.size(), 3u);
    EXPECT_EQ(report.alerts[0].level, 1);
    EXPECT_EQ(report.alerts[2].level, 2);
    const AlertsReport expected = build_alerts(
        true, AlertInputs{hal::battery_wear_percent(worn), {}, BatteryPresence::Unknown, AcLineStatus::Unknown});
    EXPECT_EQ(report.alerts, expected.alerts);
    EXPECT_EQ(report.throttling_level, expected.throttling_level);
}

// During a stall the temperature alert (and the System page's Thermal row, which is its entry)
// keeps its figure while the newest temperature is current, then says why it is missing, as the
// cards do, rather than show the last figure as the present one: whether the whole step stalled
// (seconds recorded as overdue) or the temperature's read alone (samples without it).
TEST(Alerts, AnOverdueTemperatureIsNotShownAsCurrent) {
    const PowerStatus on_mains{AcLineStatus::Online, BatteryPresence::Present, 80};
    ThermalHistory whole_step;
    for (std::uint64_t s = 0; s <= 10; ++s) whole_step.samples.push_back({sample_with(69.5, 8.0), s});
    ThermalHistory read_alone = whole_step;
    const auto alert_at = [&](ThermalHistory& history, std::uint64_t last, bool overdue_second) {
        for (std::uint64_t s = history.samples.back().elapsed_s + 1; s <= last; ++s)
            history.samples.push_back(
                {overdue_second ? MonitorSample{} : sample_with(std::nullopt, 8.0), s, overdue_second});
        history.temperature_failure = "no reading for " + std::to_string(last - 10) + " s";
        return refresh_alerts(true, std::nullopt, history, on_mains).alerts.at(1);
    };
    // The temperature's read alone: samples without it, the figure current for 2 s.
    EXPECT_EQ(alert_at(read_alone, 10, false).detail, "69.5 °C (< 90 °C)");
    const AlertEntry current = alert_at(read_alone, 12, false);
    EXPECT_EQ(current.status, "OK");
    EXPECT_EQ(current.detail, "69.5 °C (< 90 °C)");
    const AlertEntry stale = alert_at(read_alone, 13, false);
    EXPECT_EQ(stale.level, enum_number(HealthLevel::NotEvaluable));
    EXPECT_EQ(stale.status, "Not evaluable");
    EXPECT_EQ(stale.detail, "no reading for 3 s");
    EXPECT_EQ(alert_at(read_alone, 60, false).detail, "no reading for 50 s");
    // The whole step: from the first second recorded without readings, as the cards.
    EXPECT_EQ(alert_at(whole_step, 11, true).detail, "no reading for 1 s");
    EXPECT_EQ(alert_at(whole_step, 60, true).detail, "no reading for 50 s");
    // The temperature's source late in the newest second (its stand-in overdue too): not
    // evaluable at once, as the card.
    ThermalHistory late = history_of({{0, sample_with(69.5, 8.0)}, {1, sample_with(std::nullopt, 8.0)}});
    late.temperature_failure = "no reading for 8 s";
    late.temperature_late = true;
    EXPECT_TRUE(temperature_overdue(late));
    EXPECT_EQ(refresh_alerts(true, std::nullopt, late, on_mains).alerts.at(1).detail, "no reading for 8 s");
    // After a reset during a stall: no temperature in the window, the card's reason.
    ThermalHistory reset = history_of({{40, sample_with(std::nullopt, 8.0)}, {41, sample_with(std::nullopt, 8.0)}});
    reset.temperature_failure = "no reading for 12 s";
    EXPECT_EQ(refresh_alerts(true, std::nullopt, reset, on_mains).alerts.at(1).detail, "no reading for 12 s");
    // A machine that never had a temperature: unreadable, as before.
    const ThermalHistory none = history_of({{0, sample_with(std::nullopt, 8.0)}, {30, sample_with(std::nullopt, 8.0)}});
    EXPECT_FALSE(temperature_overdue(none));
    EXPECT_EQ(refresh_alerts(true, std::nullopt, none, on_mains).alerts.at(1).detail,
              "no readable ACPI thermal zone, and the PawnIO read (MSR/SMN) does not feed this reading");
}

}  // namespace
}  // namespace velarin::ui
