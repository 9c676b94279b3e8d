#include "sample_machine.hpp"

#include "window_binding.hpp"
#include "window_texts.hpp"

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/identity.hpp"
#include "velarin/hal/profile.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/sections/identity_block.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/monitor/histories.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/window/readouts.hpp"
#include "velarin/ui/sections/battery_performance.hpp"
#include "velarin/ui/sections/bios_section.hpp"
#include "velarin/ui/sections/hardware_section.hpp"
#include "velarin/ui/sections/page_sections.hpp"
#include "velarin/ui/texts/text_fill.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <expected>
#include <string>

namespace velarin::ui::sample {

namespace {

QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString entry(bool english, TextEntry index) { return q(text_table(english)[index]); }

// The X260's firmware strings, as testdata/machines/thinkpad-x260 holds them.
hal::SmbiosStrings x260_strings() {
    hal::SmbiosStrings s;
    s.bios_vendor = "LENOVO";
    s.bios_version = "R02ET71W (1.44 )";
    s.bios_release_date = "07/08/2019";
    s.manufacturer = "LENOVO";
    s.product_name = "20F6CTO1WW";
    s.version = "ThinkPad X260";
    s.family = "ThinkPad X260";
    s.serial_number = "PC0KX1ZA";
    s.baseboard_product = "20F6CTO1WW";
    return s;
}

hal::MachineProfile x260_profile() {
    hal::MachineProfile p;
    p.schema_version = 1;
    p.id = "thinkpad-x260";
    p.display_name = "ThinkPad X260";
    p.scope = hal::ProfileScope::Model;
    p.matches.mtm = {"20F5", "20F6"};
    return p;
}

// What the system report says of the X260's hardware.
hal::SystemReport x260_report() {
    hal::SystemReport r;
    r.cpu = hal::CpuInfo{"Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz", 2, 4, 2501};
    r.baseboard = hal::Baseboard{"LENOVO", "20F6CTO1WW"};
    const hal::MemoryModule module{"Samsung", "M471A1K43BB1-CRC", 8ULL << 30, 2400, 2133, "DDR4"};
    r.memory = std::vector<hal::MemoryModule>{module, module};
    r.gpus = std::vector<hal::GpuInfo>{{"Intel(R) HD Graphics 520", 1ULL << 30}};
    r.disks = std::vector<hal::Disk>{
        {"SAMSUNG MZ7LN256HCHP-000L7", 256060514304ULL, "SSD", std::nullopt, std::nullopt, std::nullopt, std::nullopt}};
    // Three errors this week, the newest first: an unexpected power loss and its aftermath.
    r.events = hal::SystemEvents{
        3,
        {{"2024-05-14 08:12", "Microsoft-Windows-Kernel-Power", 41,
          "The system has rebooted without cleanly shutting down first."},
         {"2024-05-14 08:12", "EventLog", 6008, "The previous system shutdown at 07:58:31 was unexpected."},
         {"2024-05-11 19:40", "Microsoft-Windows-WHEA-Logger", 17, ""}}};
    r.devices =
        hal::PnpDevices{148, {{"Synaptics FP Sensors (WBF) (PID=003f)", 28}, {"Intel(R) Wireless Bluetooth(R)", 43}}};
    return r;
}

// The installed BIOS against the compiled-in catalogue (the X260's 1.44 has a newer release).
BiosComparison x260_bios(bool english) {
    const auto catalog = hal::load_catalog(hal::bios_catalog_toml());
    const hal::MachineIdentity identity = hal::build_identity(x260_strings());
    return compare_bios_with_catalog(text_table(english), catalog ? &*catalog : nullptr, identity.mtm,
                                     identity.display_name, identity.raw.bios_version);
}

// The last 15 seconds: a sustained load on battery, the processor at 88 to 91.3 °C.
AlertInputs alert_inputs() {
    AlertInputs in;
    in.battery_wear = 25.0;
    for (int i = 0; i < 15; ++i) {
        MonitorSample s;
        s.load_percent = 78.0 + (i % 4);
        s.performance_percent = 71.0 + (i % 3);
        s.temperature_c = 88.0 + 3.3 * i / 14.0;
        s.frequency_mhz = 1780.0;
        s.package_power_w = 14.6;
        s.discharge_rate_mw = 21400;
        s.discharging = true;
        in.window.push_back(s);
    }
    in.battery = hal::BatteryPresence::Present;
    in.ac_line = hal::AcLineStatus::Offline;
    return in;
}

using Series = std::vector<std::optional<double>>;

// One minute of readings: an idle machine until a compile started 40 seconds ago.
Series processor_series() {
    Series s;
    for (int i = 0; i < 60; ++i) {
        const double base = i < 20 ? 14.0 + 4.0 * std::sin(i * 0.9) : 72.0 + 9.0 * std::sin(i * 0.55);
        s.push_back(std::round(base * 10.0) / 10.0);
    }
    return s;
}

Series memory_series() {
    Series s;
    for (int i = 0; i < 60; ++i) {
        s.push_back(i < 20 ? 58.0 + 0.2 * std::sin(i) : 66.0 + 4.0 * std::min(1.0, (i - 20) / 12.0));
    }
    return s;
}

// One reading failed 19 seconds ago: a gap in the curve.
Series graphics_series() {
    Series s;
    for (int i = 0; i < 60; ++i) {
        s.push_back(i == 41 ? std::nullopt : std::optional<double>(9.0 + 7.0 * std::fabs(std::sin(i * 0.35))));
    }
    return s;
}

Series power_series() {
    Series s;
    for (int i = 0; i < 60; ++i) {
        s.push_back(i < 20 ? 7.8 + 0.6 * std::sin(i) : 19.5 + 2.5 * std::sin(i * 0.7));
    }
    return s;
}

ReadingHistory history_of(const Series& values) {
    ReadingHistory history;
    for (const auto& v : values) push_reading(history, v);
    return history;
}

// The four logical processors: one minute each, loaded since the compile started 40 seconds ago
// (92, 64, 33 and 7 % now); the third missed its reading 24 seconds ago.
std::vector<CoreHistory> sample_cores() {
    const double levels[] = {88.0, 62.0, 36.0, 10.0};
    const std::uint32_t clocks[] = {2793, 2790, 2688, 2496};
    std::vector<CoreHistory> cores;
    for (int c = 0; c < 4; ++c) {
        Series s;
        for (int i = 0; i < 60; ++i) {
            const double idle = 6.0 + 3.0 * std::sin(i * 0.8 + c);
            const double busy = levels[c] + 4.0 * std::sin(i * 0.45 + c * 1.3);
            s.push_back(c == 2 && i == 35 ? std::nullopt
                                          : std::optional<double>(std::round((i < 20 ? idle : busy) * 10.0) / 10.0));
        }
        CoreHistory core;
        core.load = history_of(s);
        core.mhz = clocks[c];
        cores.push_back(std::move(core));
    }
    return cores;
}

// The histories of the live cards: a minute of readings, 11.1 of 15.9 GiB in use, the battery
// discharging with 96 minutes left at 64 %.
MonitorHistories sample_histories() {
    MonitorHistories h;
    h.cpu_load = history_of(processor_series());
    h.memory_used = history_of(memory_series());
    h.gpu_load = history_of(graphics_series());
    h.battery_watts = history_of(power_series());
    h.memory = hal::MemoryStatus{17072275456ULL, 17072275456ULL - 11918534656ULL};
    h.battery = hal::BatteryPower{*power_series().back(), 64, 96, false};
    h.cores = sample_cores();
    return h;
}

IdentityProducts x260_identity(bool english) {
    return build_identity_block(hal::build_identity(x260_strings()), ProfilesLoad(std::vector{x260_profile()}),
                                text_table(english));
}

// On battery, 64 % left; the two batteries (2 x 23.2 Wh) hold 25 % less than new.
hal::PowerStatus x260_power_status() { return {hal::AcLineStatus::Offline, hal::BatteryPresence::Present, 64}; }

hal::BatteryHealth x260_battery_health() { return {46400, 34800, 412}; }

rows::StatCard card_row(const StatCard& c) {
    return {q(c.line_path), q(c.subtitle),  q(c.footnote),     q(c.full_footnote), q(c.area_path), q(c.kind),
            q(c.title),     q(c.scale_top), q(c.scale_bottom), q(c.value),         c.reading};
}

rows::PageSection section_row(const PageSection& section) {
    rows::PageSection row;
    row.note = q(section.note);
    for (const DetailRow& r : section.rows)
        row.rows.push_back({.label = q(r.label), .value = q(r.value), .source = q(r.source)});
    return row;
}

// The twelve sections as start-up builds them from the X260's report, identity and profile.
PageSections x260_startup_sections(bool english) {
    const hal::SystemReport report = x260_report();
    const auto catalog = hal::load_catalog(hal::bios_catalog_toml());
    const IdentityProducts identity = x260_identity(english);
    const ProfilesLoad profiles(std::vector{x260_profile()});
    const StartupSectionInputs inputs{
        text_table(english), report,   catalog ? &*catalog : nullptr, identity.block,
        identity.summary,    profiles, x260_power_status(),           TemperatureReading(91.3)};
    return build_page_sections(inputs);
}

}  // namespace

void fill_identity(MainWindow& window, bool english) {
    const IdentityProducts products = x260_identity(english);
    QtMainWindowSink sink(*window.window());
    show_identity_block(sink, products.block);
    window.set("export_profile_label", entry(english, TextEntry::ExportProfileLabel));
    window.set("health_report_label", entry(english, TextEntry::HealthReportLabel));
    window.hardware_rows()->set_rows(sample_hardware_rows(english));
}

AlertsReport sample_alerts(bool english) { return build_alerts(english, alert_inputs()); }

void fill_alerts_and_health(MainWindow& window, bool english) {
    const AlertsReport report = sample_alerts(english);
    window.set("alerts_title", q(report.alerts_title));
    std::vector<rows::GaugeRow> alert_rows;
    for (const AlertEntry& a : report.alerts) {
        alert_rows.push_back({.name = q(a.name), .status = q(a.status), .detail = q(a.detail), .level = a.level});
    }
    window.alert_rows()->set_rows(alert_rows);

    // Battery and thermal from the first two alerts, then the BIOS against the catalogue; the
    // level is 1 when any of the four says so, else 2 when none is good, else 0.
    const BiosComparison bios = x260_bios(english);
    constexpr std::array kBiosWords = {TextEntry::BiosUpToDate, TextEntry::BiosUpdateAvailable,
                                       TextEntry::BiosNotVerifiable};
    constexpr std::array kSummaries = {TextEntry::GoodHealth, TextEntry::NeedsAttention, TextEntry::NotEvaluable};
    window.health_rows()->set_rows({
        {.label = entry(english, TextEntry::HealthBatteryLabel),
         .value = q(report.alerts[0].status),
         .source = q(report.alerts[0].detail)},
        {.label = entry(english, TextEntry::HealthThermalLabel),
         .value = q(report.alerts[1].status),
         .source = q(report.alerts[1].detail)},
        {.label = entry(english, TextEntry::HealthBiosLabel),
         .value = entry(english, kBiosWords[std::min<std::size_t>(bios.status, 2)]),
         .source = q(bios.message)},
    });
    const int levels[] = {report.alerts[0].level, report.alerts[1].level, report.throttling_level, bios.status};
    const bool any_alert = std::ranges::find(levels, 1) != std::end(levels);
    const bool any_ok = std::ranges::find(levels, 0) != std::end(levels);
    const int level = any_alert ? 1 : any_ok ? 0 : 2;
    window.set("health_level", level);
    window.set("health_summary", entry(english, kSummaries[static_cast<std::size_t>(level)]));
}

std::vector<rows::DetailRow> sample_hardware_rows(bool english) {
    std::vector<rows::DetailRow> rows;
    for (const DetailRow& row : build_hardware_rows(text_table(english), x260_report())) {
        rows.push_back({.label = q(row.label), .value = q(row.value), .source = q(row.source)});
    }
    return rows;
}

std::vector<rows::StatCard> sample_monitor_cards(bool english) {
    const auto subtitles = monitor_card_subtitles(text_table(english), x260_report());
    std::vector<rows::StatCard> cards;
    for (const StatCard& c : build_usage_cards(sample_histories(), text_table(english), subtitles)) {
        cards.push_back(card_row(c));
    }
    return cards;
}

void set_section(MainWindow& window, std::size_t index, const PageSection& section) {
    PageSectionModel& model = *window.source_rows();
    std::vector<rows::PageSection> sections(std::max<std::size_t>(kPageCount, static_cast<std::size_t>(model.count())));
    for (int i = 0; i < model.count(); ++i) {
        rows::PageSection& kept = sections[static_cast<std::size_t>(i)];
        kept.note = model.note(i);
        const DetailRowModel& rows = *model.rows_of(i);
        for (int r = 0; r < rows.count(); ++r) kept.rows.push_back(rows.at(r));
    }
    sections[index] = section_row(section);
    model.set_rows(sections);
}

ThermalHistory sample_thermal_history() {
    // Six minutes, one sample a second: two idle minutes, then a compile that heats the processor
    // from 48 to about 90 °C within a minute and a half, the package first at its short-term
    // limit, then held at 14.6 W with the cores slowed to 1780 MHz. The last fifteen seconds are
    // the alerts' (88 to 91.3 °C). Two temperature reads failed at 2:30.
    ThermalHistory history;
    constexpr int kSeconds = 360;
    for (int t = 0; t < kSeconds; ++t) {
        MonitorSample s;
        const double wobble = std::sin(t * 0.7) + 0.5 * std::sin(t * 2.3);
        if (t < 120) {
            s.temperature_c = 47.5 + 1.2 * wobble;
            s.frequency_mhz = 2480.0 + 260.0 * std::fabs(std::sin(t * 0.45));
            s.package_power_w = 4.6 + 0.9 * std::fabs(wobble);
        } else if (t < kSeconds - 15) {
            const double heat = 1.0 - std::exp(-(t - 120) / 28.0);
            s.temperature_c = 48.0 + 41.0 * heat + 1.1 * wobble;
            const bool boosting = t < 150;
            s.frequency_mhz = boosting ? 2950.0 + 40.0 * wobble : 1780.0 + 35.0 * wobble;
            s.package_power_w = boosting ? 24.8 + 0.6 * wobble : 14.6 + 0.4 * wobble;
        } else {
            const int i = t - (kSeconds - 15);
            s.temperature_c = 88.0 + 3.3 * i / 14.0;
            s.frequency_mhz = 1780.0;
            s.package_power_w = 14.6;
        }
        s.temperature_c = std::round(*s.temperature_c * 10.0) / 10.0;
        if (t == 150 || t == 151) s.temperature_c.reset();
        append_thermal_sample(history, {s, static_cast<std::uint64_t>(t)});
    }
    return history;
}

std::vector<rows::StatCard> sample_thermal_cards(bool english) {
    std::vector<rows::StatCard> cards;
    for (const StatCard& c : build_thermal_cards(sample_thermal_history(), text_table(english))) {
        cards.push_back(card_row(c));
    }
    return cards;
}

void fill_thermal(MainWindow& window, bool english) {
    const AlertsReport report = sample_alerts(english);
    window.set("throttling_title", q(report.throttling_title));
    window.set("throttling_headline", q(report.throttling_headline));
    window.set("throttling_measurements", q(report.throttling_measurements));
    window.set("throttling_cause", q(report.throttling_cause));
    window.set("throttling_explanation", q(report.throttling_explanation));
    window.set("throttling_level", report.throttling_level);
    window.set("thermal_status", QString());
    window.thermal_cards()->set_rows(sample_thermal_cards(english));

    // The section as opening the page rebuilds it: the processor's sensor, then the two ACPI zones.
    hal::SystemReport report_with_zones = x260_report();
    report_with_zones.thermal_zones =
        std::vector<hal::ThermalZone>{{"ACPI\\ThermalZone\\THM0_0", 86.0}, {"ACPI\\ThermalZone\\CPUZ_0", 91.0}};
    set_section(window, kThermalPage,
                thermal_section(text_table(english), report_with_zones, TemperatureReading(91.3)));
}

void fill_battery(MainWindow& window, bool english) {
    const MonitorHistories histories = sample_histories();
    QtMainWindowSink sink(*window.window());
    show_battery(sink, battery_readout(histories.battery, x260_power_status()));
    window.set("power_card", rows::to_map(card_row(build_power_card(histories, text_table(english)))));
    hal::SystemReport report;
    report.battery = x260_battery_health();
    set_section(window, kBatteryPage, battery_section(text_table(english), x260_power_status(), report));
}

std::vector<rows::PageSection> sample_page_sections(bool english) {
    std::vector<rows::PageSection> sections;
    for (const PageSection& section : x260_startup_sections(english)) sections.push_back(section_row(section));
    return sections;
}

void fill_read_only_sections(MainWindow& window, bool english) {
    const PageSections sections = x260_startup_sections(english);
    for (const PageIndex index : {kBiosPage, kProfilesPage, kStabilityPage})
        set_section(window, index, sections[index]);
}

std::vector<rows::GaugeRow> sample_compatibility_rows(bool english) {
    const TextTable& t = text_table(english);
    const auto catalog = hal::load_catalog(hal::bios_catalog_toml());
    const std::string updated = catalog ? catalog->updated : std::string();
    struct Row {
        TextEntry name;
        std::string detail;
        int level;
    };
    constexpr std::array kLevelWords = {TextEntry::Available, TextEntry::NotSupportedOnModel,
                                        TextEntry::BlockedByBiosOrDriver};
    const Row found[] = {
        {TextEntry::BacklightHeading,
         fill_first(fill_first("{} : {}", "{}", t[TextEntry::InterfaceLabel]), "{}", "ThinkPad PM"), 0},
        {TextEntry::CpuTemperatureLabel, "MSR 0x1A2 / 0x19C · 91.3 °C", 0},
        {TextEntry::UndervoltSectionTitle, std::string(t[TextEntry::MsrReadOnly]), 2},
        {TextEntry::ThresholdsLabel, std::string(t[TextEntry::NoWriteMethod]), 1},
        {TextEntry::PowerPlanLabel, "powercfg /setactive · 381b4222-f694-41f0-9685-ff5bb260df2e", 0},
        {TextEntry::StartWithWindowsLabel, std::string(t[TextEntry::RunKeyNote]), 0},
        {TextEntry::BiosCheckLabel, fill_first(t[TextEntry::CatalogEntry], "{}", updated), 0},
        {TextEntry::ExportProfileLabel, std::string(t[TextEntry::ExportsNote]), 0},
        {TextEntry::CopyDiagnosticsLabel, std::string(t[TextEntry::ClipFound]), 0},
    };
    std::vector<rows::GaugeRow> rows;
    for (const Row& r : found) {
        rows.push_back({.name = entry(english, r.name),
                        .status = entry(english, kLevelWords[static_cast<std::size_t>(r.level)]),
                        .detail = q(r.detail),
                        .level = r.level});
    }
    return rows;
}

void fill_diagnostics(MainWindow& window, bool english) {
    window.set("undervolt_title", entry(english, TextEntry::UndervoltTitle));
    window.set("undervolt_note", entry(english, TextEntry::UndervoltReadOnlyNote));
    window.set("copy_diagnostics_label", entry(english, TextEntry::CopyDiagnosticsLabel));
    window.compatibility_rows()->set_rows(sample_compatibility_rows(english));
    window.set("compatibility_status", QString());
    set_section(window, kDiagnosticsPage, hardware_section(text_table(english), x260_report()));
}

std::vector<rows::CoreLoad> sample_core_loads(bool english) {
    std::vector<rows::CoreLoad> rows;
    for (const CoreLoad& c : core_load_rows(sample_histories(), text_table(english))) {
        rows.push_back({q(c.curve), q(c.frequency), q(c.label), q(c.load_text), c.load});
    }
    return rows;
}

void fill_performance(MainWindow& window, bool english) {
    const TextTable& table = text_table(english);
    const MonitorHistories histories = sample_histories();
    window.core_loads()->set_rows(sample_core_loads(english));
    window.set("logical_core_count", static_cast<int>(histories.cores.size()));

    // The mean of the cores' newest loads, and the busiest core with its load.
    double sum = 0;
    int known = 0;
    for (const CoreHistory& core : histories.cores) {
        if (const auto load = newest(core.load)) {
            sum += *load;
            ++known;
        }
    }
    window.set("average_load_text", q(percent_text(known > 0 ? std::optional(sum / known) : std::nullopt)));
    const auto busiest = busiest_core(histories);
    window.set("busiest_core_text", busiest
                                        ? q(std::string(table[TextEntry::CoreWord]) + " " +
                                            std::to_string(busiest->index) + " \u00b7 " + percent_text(busiest->load))
                                        : q(kAbsentReading));

    // 14.6 W from the energy counters, on battery (the battery's own reading: fill_battery).
    QtMainWindowSink sink(*window.window());
    ThermalHistory thermal;
    MonitorSample sample = alert_inputs().window.back();
    thermal.samples.push_back(ThermalSample{sample, 60});
    MonitorHistories readings;
    readings.power_status = x260_power_status();
    show_power_readings(sink, table, thermal, readings);

    // The Balanced plan (index 0).
    window.set("usage_mode", 0);
    window.set("plan_status", q(fill_first(table[TextEntry::ActivePlan], "{}", table[TextEntry::BalancedModeLabel])));

    // The report as Windows gives it on this machine: the active plan by its name, in the
    // system's language, and the processor's thermal zone at its newest reading.
    hal::SystemReport report = x260_report();
    report.power_plan = english ? "Balanced" : "Utilisation normale";
    report.processor_temperatures = std::vector<hal::ProcessorTemperature>{{"CPUZ", 91.3}};
    set_section(window, kPerformancePage, performance_details_section(table, report));
}

void fill_devices(MainWindow& window, bool english) {
    set_section(window, kDevicesPage, pnp_section(text_table(english), x260_report()));
    fill_backlight(window, english, BacklightSample::low);
}

void fill_backlight(MainWindow& window, bool english, BacklightSample state) {
    const bool available = state != BacklightSample::unavailable;
    const int level = state == BacklightSample::high ? 2 : state == BacklightSample::low ? 1 : 0;
    constexpr std::array kLevelTexts = {TextEntry::BacklightOff, TextEntry::BacklightLow, TextEntry::BacklightHigh};
    const TextEntry level_text =
        !available ? TextEntry::BacklightNotAvailable : kLevelTexts[static_cast<std::size_t>(level)];
    const TextEntry button = level == 0   ? TextEntry::BacklightTurnOn
                             : level == 2 ? TextEntry::BacklightTurnOff
                                          : TextEntry::BacklightBrighter;
    window.set("backlight_available", available);
    window.set("backlight_known", available);
    window.set("backlight_level", level);
    window.set("backlight_max_level", 2);
    window.set("backlight_level_text", entry(english, level_text));
    window.set("backlight_button_text", entry(english, button));
    window.set("backlight_source", available ? QStringLiteral("thinkpad-pm") : QString());
    window.set("backlight_note",
               entry(english, available ? TextEntry::BacklightConfirmed : TextEntry::BacklightNoInterface));
    QObject* backlight = window.globals().backlight;
    backlight->setProperty("available", available);
    backlight->setProperty("known", available);
    backlight->setProperty("max_level", 2);
    backlight->setProperty("level", level);
}

void fill_sample_machine(MainWindow& window, bool english) {
    apply_texts(window, text_table(english));
    fill_identity(window, english);
    fill_alerts_and_health(window, english);
    window.monitor_cards()->set_rows(sample_monitor_cards(english));
    fill_read_only_sections(window, english);
    fill_performance(window, english);
    fill_thermal(window, english);
    fill_battery(window, english);
    fill_devices(window, english);
    fill_diagnostics(window, english);
}

}  // namespace velarin::ui::sample
