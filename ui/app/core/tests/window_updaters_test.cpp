// What the timers write on the main window: the machine-health verdict and its rows, the alerts,
// and the monitoring cards, per-core rows and load texts.
#include "velarin/ui/window/window_updaters.hpp"

#include <gtest/gtest.h>

#include "recording_sink.hpp"

namespace velarin::ui {
namespace {

AlertsReport report_with(std::int32_t wear, std::int32_t temperature, std::int32_t throttling,
                         std::int32_t charger = 2) {
    AlertsReport report;
    report.alerts_title = "ALERTS";
    report.throttling_title = "SLOWDOWN";
    report.throttling_explanation = "explanation";
    report.throttling_headline = "headline";
    report.throttling_measurements = "measurements";
    report.throttling_cause = "cause";
    report.throttling_level = throttling;
    report.alerts = {
        AlertEntry{"Battery heavily worn", "status " + std::to_string(wear), "wear detail", wear},
        AlertEntry{"High temperature", "status " + std::to_string(temperature), "temperature detail", temperature},
        AlertEntry{"Insufficient charger", "status " + std::to_string(charger), "charger detail", charger},
    };
    return report;
}

BiosComparison bios_with(std::uint8_t status) { return {"catalogue verdict", std::nullopt, status}; }

TEST(MachineHealth, WorstOfBatteryTemperatureSlowdownAndBios) {
    struct Case {
        std::int32_t wear, temperature, throttling;
        std::uint8_t bios;
        std::int32_t charger;
        std::int32_t level;
        const char* summary;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 1, "Needs attention"},  // a worn battery alone
        {2, 2, 2, 2, 2, 2, "Not evaluable"},    // nothing could be judged
        {2, 2, 2, 0, 2, 0, "Good health"},      // the BIOS alone is up to date
        {0, 0, 1, 2, 0, 1, "Needs attention"},  // a sustained slowdown
        {2, 2, 2, 1, 2, 1, "Needs attention"},  // a BIOS update
        {0, 0, 0, 0, 1, 0, "Good health"},      // the charger does not count
        {0, 1, 2, 2, 2, 1, "Needs attention"},  // hot
    };
    for (const Case& c : cases) {
        const MachineHealth health = machine_health(
            english_texts(), report_with(c.wear, c.temperature, c.throttling, c.charger), bios_with(c.bios));
        EXPECT_EQ(health.level, c.level) << c.wear << c.temperature << c.throttling << int(c.bios) << c.charger;
        EXPECT_EQ(health.summary, c.summary) << c.wear << c.temperature << c.throttling << int(c.bios) << c.charger;
    }
}

TEST(MachineHealth, RowsForBatteryThermalAndBiosInTheUsersLanguage) {
    test::RecordingSink<MainWindowSurface> window;
    show_machine_health(window, french_texts(), report_with(0, 1, 2), bios_with(1));
    EXPECT_EQ(window.written(main_window::health_level), 1);
    EXPECT_EQ(window.written(main_window::health_summary), "À surveiller");
    const auto rows = window.written(main_window::health_rows);
    ASSERT_TRUE(rows);
    const std::vector<DetailRow> expected = {
        {"Batterie", "status 0", "wear detail"},
        {"Thermique", "status 1", "temperature detail"},
        {"BIOS", "Mise à jour disponible", "catalogue verdict"},
    };
    EXPECT_EQ(*rows, expected);

    for (const auto& [status, text] : {std::pair<std::uint8_t, const char*>{0, "Up to date"},
                                       {1, "Update available"},
                                       {2, "Not verifiable"},
                                       {7, "Not verifiable"}}) {
        EXPECT_EQ(machine_health(english_texts(), report_with(2, 2, 2), bios_with(status)).rows[2].value, text);
    }
}

TEST(Alerts, TextsLevelAndRowsInTheReportsOrder) {
    test::RecordingSink<MainWindowSurface> window;
    show_alerts(window, report_with(1, 0, 2));
    const std::vector<std::string> order = {"alerts_title",
                                            "throttling_title",
                                            "throttling_explanation",
                                            "throttling_headline",
                                            "throttling_measurements",
                                            "throttling_cause",
                                            "throttling_level",
                                            "alert_rows"};
    EXPECT_EQ(window.writes(), order);
    EXPECT_EQ(window.written(main_window::throttling_cause), "cause");
    EXPECT_EQ(window.written(main_window::throttling_level), 2);
    const auto rows = window.written(main_window::alert_rows);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0], (GaugeRow{"Battery heavily worn", "status 1", "wear detail", 1}));
    EXPECT_EQ((*rows)[2].name, "Insufficient charger");
}

MonitorHistories with_core_loads(std::initializer_list<std::optional<double>> newest_loads) {
    MonitorHistories histories;
    for (const auto& load : newest_loads) {
        CoreHistory core;
        push_reading(core.load, 99.0);  // an older reading never counts
        push_reading(core.load, load);
        histories.cores.push_back(core);
    }
    return histories;
}

TEST(LoadTexts, MeanOfTheCoresThatHaveALoadAndTheBusiestCore) {
    const auto histories = with_core_loads({10.0, std::nullopt, 75.0, 75.0});
    EXPECT_EQ(average_load_text(histories), "53 %");  // (10 + 75 + 75) / 3
    EXPECT_EQ(busiest_core_text(histories, english_texts()), "Core 3 · 75 %");
    EXPECT_EQ(busiest_core_text(histories, french_texts()), "Cœur 3 · 75 %");

    for (const auto& none : {with_core_loads({}), with_core_loads({std::nullopt, std::nullopt})}) {
        EXPECT_EQ(average_load_text(none), "—");
        EXPECT_EQ(busiest_core_text(none, english_texts()), "—");
    }
}

TEST(Monitoring, CardsCoreRowsCountsAndPowerCard) {
    auto histories = with_core_loads({20.0, 40.0});
    push_reading(histories.cpu_load, 30.0);
    push_reading(histories.battery_watts, 7.5);
    test::RecordingSink<MainWindowSurface> window;
    const std::vector<std::string> subtitles = {"Intel Core i5-6300U", "8 Go", "HD Graphics 520"};
    show_monitoring(window, histories, subtitles, english_texts(), LiveParts::all());

    const auto cards = window.written(main_window::monitor_cards);
    ASSERT_TRUE(cards);
    EXPECT_EQ(*cards, build_usage_cards(histories, english_texts(), subtitles));
    ASSERT_EQ(cards->size(), 4u);
    EXPECT_EQ(cards->front().value, "30 %");
    EXPECT_EQ(window.written(main_window::power_card), cards->back());
    const auto cores = window.written(main_window::core_loads);
    ASSERT_TRUE(cores);
    ASSERT_EQ(cores->size(), 2u);
    EXPECT_EQ((*cores)[1].label, "Core 1");
    EXPECT_EQ((*cores)[1].load_text, "40 %");
    EXPECT_EQ(window.written(main_window::logical_core_count), 2);
    EXPECT_EQ(window.written(main_window::average_load_text), "30 %");
    EXPECT_EQ(window.written(main_window::busiest_core_text), "Core 1 · 40 %");
}

// Which page draws which of the parts that the timers rebuild.
TEST(LiveParts, EachPartBelongsToThePagesThatDrawIt) {
    const LiveParts none{};
    const struct {
        std::optional<std::int32_t> page;
        LiveParts parts;
    } cases[] = {
        {std::nullopt, none},
        {kSystemPage, none},
        {kBiosPage, none},
        {kSupervisionPage, {.usage_cards = true}},
        {kDiagnosticsPage, {.usage_cards = true}},
        {kPerformancePage, {.core_rows = true}},
        {kBatteryPage, {.power_card = true}},
        {kThermalPage, {.thermal_cards = true}},
        {kSettingsPage, none},
        {-1, none},
        {12, none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(live_parts_of(c.page), c.parts) << (c.page ? std::to_string(*c.page) : "no page");
    }

    // Only the parts asked for are written.
    test::RecordingSink<MainWindowSurface> window;
    show_monitoring(window, with_core_loads({20.0}), {}, english_texts(), {.power_card = true});
    EXPECT_EQ(window.writes(), std::vector<std::string>{"power_card"});
}

}  // namespace
}  // namespace velarin::ui
