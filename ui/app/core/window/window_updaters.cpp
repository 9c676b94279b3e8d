#include "velarin/ui/window/window_updaters.hpp"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/texts/number_format.hpp"
#include "velarin/ui/window/readouts.hpp"
#include "velarin/ui/sections/diagnostic_lines.hpp"

namespace velarin::ui {
namespace {

std::string bios_status_text(const TextTable& table, std::uint8_t status) {
    switch (status) {
        case 0:
            return std::string(table[TextEntry::BiosUpToDate]);
        case 1:
            return std::string(table[TextEntry::BiosUpdateAvailable]);
        default:
            return std::string(table[TextEntry::BiosNotVerifiable]);
    }
}

}  // namespace

void show_alerts(MainWindowSink& window, const AlertsReport& report) {
    window.set(main_window::alerts_title, report.alerts_title);
    window.set(main_window::throttling_title, report.throttling_title);
    window.set(main_window::throttling_explanation, report.throttling_explanation);
    window.set(main_window::throttling_headline, report.throttling_headline);
    window.set(main_window::throttling_measurements, report.throttling_measurements);
    window.set(main_window::throttling_cause, report.throttling_cause);
    window.set(main_window::throttling_level, report.throttling_level);
    window.set(main_window::alert_rows, report.alerts);
}

MachineHealth machine_health(const TextTable& table, const AlertsReport& report, const BiosComparison& bios) {
    if (report.alerts.size() < 2) {
        std::fputs("erreur interne : rapport d'alertes incomplet\n", stderr);
        std::abort();
    }
    const AlertEntry& battery = report.alerts[0];
    const AlertEntry& thermal = report.alerts[1];
    const std::int32_t levels[] = {battery.level, thermal.level, report.throttling_level, bios.status};

    MachineHealth health;
    bool any_alert = false;
    bool all_unjudged = true;
    for (const std::int32_t level : levels) {
        any_alert = any_alert || level == enum_number(HealthLevel::Attention);
        all_unjudged = all_unjudged && level != enum_number(HealthLevel::Good);
    }
    if (any_alert) {
        health.level = enum_number(HealthLevel::Attention);
        health.summary = table[TextEntry::NeedsAttention];
    } else if (all_unjudged) {
        health.level = enum_number(HealthLevel::NotEvaluable);
        health.summary = table[TextEntry::NotEvaluable];
    } else {
        health.level = enum_number(HealthLevel::Good);
        health.summary = table[TextEntry::GoodHealth];
    }
    health.rows = {
        detail_row(std::string(table[TextEntry::HealthBatteryLabel]), battery.status, battery.detail),
        detail_row(std::string(table[TextEntry::HealthThermalLabel]), thermal.status, thermal.detail),
        detail_row(std::string(table[TextEntry::HealthBiosLabel]), bios_status_text(table, bios.status), bios.message),
    };
    return health;
}

void show_machine_health(MainWindowSink& window, const TextTable& table, const AlertsReport& report,
                         const BiosComparison& bios) {
    const MachineHealth health = machine_health(table, report, bios);
    window.set(main_window::health_level, health.level);
    window.set(main_window::health_summary, health.summary);
    window.set(main_window::health_rows, health.rows);
}

std::string average_load_text(const MonitorHistories& histories) {
    double sum = 0.0;
    std::size_t counted = 0;
    for (const CoreHistory& core : histories.cores) {
        if (const auto load = newest(core.load)) {
            sum += *load;
            ++counted;
        }
    }
    return percent_text(counted == 0 ? std::nullopt : std::optional(sum / static_cast<double>(counted)));
}

std::string busiest_core_text(const MonitorHistories& histories, const TextTable& table) {
    const auto busiest = busiest_core(histories);
    if (!busiest) return std::string(kAbsentReading);
    std::string text(table[TextEntry::CoreWord]);
    text += ' ';
    text += std::to_string(busiest->index);
    text += " · ";
    text += percent_text(busiest->load);
    return text;
}

LiveParts live_parts_of(std::optional<std::int32_t> page) {
    LiveParts parts;
    if (!page) return parts;
    const auto is = [&](PageIndex index) { return *page == static_cast<std::int32_t>(index); };
    parts.usage_cards = is(kSupervisionPage) || is(kDiagnosticsPage);
    parts.core_rows = is(kPerformancePage);
    parts.power_card = is(kBatteryPage);
    parts.thermal_cards = is(kThermalPage);
    return parts;
}

void show_monitoring(MainWindowSink& window, const MonitorHistories& histories, std::span<const std::string> subtitles,
                     const TextTable& table, LiveParts parts) {
    if (parts.usage_cards) window.set(main_window::monitor_cards, build_usage_cards(histories, table, subtitles));
    if (parts.core_rows) {
        window.set(main_window::core_loads, core_load_rows(histories, table, parts.core_rows_in_view));
        const std::size_t cores = histories.cores.size();
        window.set(main_window::logical_core_count,
                   cores > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
                       ? 0
                       : static_cast<std::int32_t>(cores));
        window.set(main_window::average_load_text, average_load_text(histories));
        window.set(main_window::busiest_core_text, busiest_core_text(histories, table));
    }
    if (parts.power_card) window.set(main_window::power_card, build_power_card(histories, table));
}

void show_thermal_cards(MainWindowSink& window, const ThermalHistory& history, const TextTable& table) {
    window.set(main_window::thermal_cards, build_thermal_cards(history, table));
}

void show_page_sections(MainWindowSink& window, std::span<const PageSection> sections) {
    window.set(main_window::source_rows, std::vector<PageSection>(sections.begin(), sections.end()));
}

void show_hardware_rows(MainWindowSink& window, std::span<const DetailRow> rows) {
    window.set(main_window::hardware_rows, std::vector<DetailRow>(rows.begin(), rows.end()));
}

}  // namespace velarin::ui
