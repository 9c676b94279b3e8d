#include "sample_machine.hpp"

#include "window_binding.hpp"
#include "window_texts.hpp"

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/identity.hpp"
#include "velarin/hal/profile.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/identity_block.hpp"
#include "velarin/ui/language.hpp"
#include "velarin/ui/monitor/cards.hpp"
#include "velarin/ui/monitor/histories.hpp"
#include "velarin/ui/sections/bios_section.hpp"
#include "velarin/ui/sections/hardware_section.hpp"
#include "velarin/ui/sections/report_sections.hpp"

#include <algorithm>
#include <cmath>
#include <expected>
#include <string>

namespace velarin::ui::sample {

namespace {

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString entry(bool english, std::size_t index) {
    return q(text_table(english)[index]);
}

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
    r.devices = hal::PnpDevices{
        148, {{"Synaptics FP Sensors (WBF) (PID=003f)", 28}, {"Intel(R) Wireless Bluetooth(R)", 43}}};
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
    return h;
}

} // namespace

void fill_identity(MainWindow& window, bool english) {
    using Profiles = std::expected<std::vector<hal::MachineProfile>, hal::ProfileLoadError>;
    const IdentityProducts products =
        build_identity_block(hal::build_identity(x260_strings()), Profiles(std::vector{x260_profile()}),
                             text_table(english));
    QtMainWindowSink sink(*window.window());
    show_identity_block(sink, products.block);
    window.set("export_profile_label", entry(english, 246));
    window.set("health_report_label", entry(english, 249));
    window.hardware_rows()->set_rows(sample_hardware_rows(english));
}

AlertsReport sample_alerts(bool english) {
    return build_alerts(english, alert_inputs());
}

void fill_alerts_and_health(MainWindow& window, bool english) {
    const AlertsReport report = sample_alerts(english);
    window.set("alerts_title", q(report.alerts_title));
    std::vector<rows::GaugeRow> alert_rows;
    for (const AlertEntry& a : report.alerts) {
        alert_rows.push_back({q(a.name), q(a.detail), q(a.status), a.level});
    }
    window.alert_rows()->set_rows(alert_rows);

    // Battery and thermal from the first two alerts, then the BIOS against the catalogue; the
    // level is 1 when any of the four says so, else 2 when none is good, else 0.
    const BiosComparison bios = x260_bios(english);
    window.health_rows()->set_rows({
        {entry(english, 134), q(report.alerts[0].detail), q(report.alerts[0].status)},
        {entry(english, 135), q(report.alerts[1].detail), q(report.alerts[1].status)},
        {entry(english, 136), q(bios.message), entry(english, 137 + std::min<std::size_t>(bios.status, 2))},
    });
    const int levels[] = {report.alerts[0].level, report.alerts[1].level, report.throttling_level, bios.status};
    const bool any_alert = std::ranges::find(levels, 1) != std::end(levels);
    const bool any_ok = std::ranges::find(levels, 0) != std::end(levels);
    const int level = any_alert ? 1 : any_ok ? 0 : 2;
    window.set("health_level", level);
    window.set("health_summary", entry(english, 131 + static_cast<std::size_t>(level)));
}

std::vector<rows::DetailRow> sample_hardware_rows(bool english) {
    std::vector<rows::DetailRow> rows;
    for (const DetailRow& row : build_hardware_rows(text_table(english), x260_report())) {
        rows.push_back({q(row.label), q(row.source), q(row.value)});
    }
    return rows;
}

std::vector<rows::StatCard> sample_monitor_cards(bool english) {
    const auto captions = monitor_card_captions(text_table(english), x260_report());
    std::vector<rows::StatCard> cards;
    for (const StatCardData& c : build_usage_cards(sample_histories(), text_table(english), captions)) {
        cards.push_back({q(c.line_path), q(c.detail), q(c.caption), q(c.area_path), q(c.kind), q(c.title),
                         q(c.scale_top), q(c.scale_bottom), q(c.value), c.reading});
    }
    return cards;
}

void fill_devices(MainWindow& window, bool english) {
    const PageSection devices = pnp_section(text_table(english), x260_report());
    std::vector<rows::PageSection> sections(12);
    for (const DetailRow& row : devices.rows) {
        sections[6].rows.push_back({q(row.label), q(row.source), q(row.value)});
    }
    sections[6].note = q(devices.note);
    window.source_rows()->set_rows(sections);
    fill_backlight(window, english, BacklightSample::low);
}

void fill_backlight(MainWindow& window, bool english, BacklightSample state) {
    // Entries: 177 Off, 178 Low, 179 High, 184 Not available; buttons 185 Turn on, 186 Brighter,
    // 187 Turn off; notes 190 confirmed by a read, 193 no interface.
    const bool available = state != BacklightSample::unavailable;
    const int level = state == BacklightSample::high ? 2 : state == BacklightSample::low ? 1 : 0;
    const std::size_t level_text = !available ? 184 : 177 + static_cast<std::size_t>(level);
    const std::size_t button = level == 0 ? 185 : level == 2 ? 187 : 186;
    window.set("backlight_available", available);
    window.set("backlight_known", available);
    window.set("backlight_level", level);
    window.set("backlight_max_level", 2);
    window.set("backlight_level_text", entry(english, level_text));
    window.set("backlight_button_text", entry(english, button));
    window.set("backlight_source", available ? QStringLiteral("thinkpad-pm") : QString());
    window.set("backlight_note", entry(english, available ? 190 : 193));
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
    fill_devices(window, english);
}

} // namespace velarin::ui::sample
