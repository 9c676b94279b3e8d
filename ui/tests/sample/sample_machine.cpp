#include "sample_machine.hpp"

#include "window_texts.hpp"

#include "velarin/hal/identity.hpp"
#include "velarin/hal/profile.hpp"
#include "velarin/ui/identity_block.hpp"
#include "velarin/ui/language.hpp"
#include "velarin/ui/text_fill.hpp"

#include <QStringList>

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

QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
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

// The newest BIOS of the X260 in the catalogue, older than the installed 1.44.
constexpr std::string_view kNewestBios = "1.47 (R02ET74W), 2021-01-14";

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

struct Extremes {
    double low;
    double high;
};

std::optional<Extremes> extremes(const Series& values) {
    std::optional<Extremes> e;
    for (const auto& v : values) {
        if (!v) continue;
        if (!e) e = Extremes{*v, *v};
        e->low = std::min(e->low, *v);
        e->high = std::max(e->high, *v);
    }
    return e;
}

// The vertical range of a percentage curve: at least 20 points, a tenth of margin, within 0..100.
Extremes usage_range(const Extremes& data) {
    double low = data.low;
    double high = data.high;
    if (high - low < 20) {
        const double mid = (low + high) * 0.5;
        low = mid - 10;
        high = mid + 10;
    }
    const double margin = (high - low) * 0.1;
    low = std::max(low - margin, 0.0);
    high = std::min(high + margin, 100.0);
    if (high - low < 20) {
        high = std::min(low + 20, 100.0);
        low = std::max(high - 20, 0.0);
    }
    return {low, high};
}

rows::StatCard usage_card(bool english, std::size_t title, const QString& detail, const QString& caption,
                          const QString& kind, const Series& values) {
    const Extremes e = *extremes(values);
    const Extremes range = usage_range(e);
    const CurvePaths paths = curve(values, range.low, range.high);
    const double newest = *values.back();
    return {paths.line,
            caption,
            detail,
            paths.area,
            kind,
            entry(english, title),
            fixed(e.high, 0) + QStringLiteral(" %"),
            fixed(e.low, 0) + QStringLiteral(" %"),
            fixed(newest, 0) + QStringLiteral(" %"),
            static_cast<float>(newest)};
}

} // namespace

CurvePaths curve(const std::vector<std::optional<double>>& values, double low, double high) {
    const std::size_t n = std::min<std::size_t>(values.size(), 60);
    const auto first = values.end() - static_cast<std::ptrdiff_t>(n);
    std::vector<std::vector<std::pair<double, double>>> segments(1);
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<double>& v = *(first + static_cast<std::ptrdiff_t>(i));
        if (!v) {
            if (!segments.back().empty()) segments.emplace_back();
            continue;
        }
        const double x = static_cast<double>(i + 60 - n) * 1000.0 / 59.0;
        const double c = std::clamp((*v - low) / std::max(high - low, 2.220446049250313e-16), 0.0, 1.0);
        segments.back().emplace_back(x, 100.0 - c * 100.0);
    }
    QStringList line;
    QStringList area;
    const auto point = [](const char* command, double x, double y) {
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(command), fixed(x, 1), fixed(y, 1));
    };
    for (const auto& segment : segments) {
        for (std::size_t i = 0; i < segment.size(); ++i) {
            line.append(point(i == 0 ? "M" : "L", segment[i].first, segment[i].second));
        }
        if (segment.size() >= 2) {
            area.append(point("M", segment.front().first, 100.0));
            for (const auto& [x, y] : segment) area.append(point("L", x, y));
            area.append(point("L", segment.back().first, 100.0) + QStringLiteral(" Z"));
        }
    }
    return {line.isEmpty() ? QStringLiteral("M 0 0") : line.join(QLatin1Char(' ')),
            area.isEmpty() ? QStringLiteral("M 0 0") : area.join(QLatin1Char(' '))};
}

void fill_identity(MainWindow& window, bool english) {
    using Profiles = std::expected<std::vector<hal::MachineProfile>, hal::ProfileLoadError>;
    const IdentityProducts products =
        build_identity_block(hal::build_identity(x260_strings()), Profiles(std::vector{x260_profile()}),
                             text_table(english));
    for (const auto& [name, text] : identity_block_properties(products.block)) {
        window.set(std::string(name).c_str(), q(text));
    }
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

    // The BIOS has an update in the catalogue: status 1.
    constexpr int bios_status = 1;
    const QString bios_message = q(fill_all(text_table(english)[50], "{}", kNewestBios));
    window.health_rows()->set_rows({
        {entry(english, 134), q(report.alerts[0].detail), q(report.alerts[0].status)},
        {entry(english, 135), q(report.alerts[1].detail), q(report.alerts[1].status)},
        {entry(english, 136), bios_message, entry(english, 137 + bios_status)},
    });
    const int levels[] = {report.alerts[0].level, report.alerts[1].level, report.throttling_level, bios_status};
    const bool any_alert = std::ranges::find(levels, 1) != std::end(levels);
    const bool any_ok = std::ranges::find(levels, 0) != std::end(levels);
    const int level = any_alert ? 1 : any_ok ? 0 : 2;
    window.set("health_level", level);
    window.set("health_summary", entry(english, 131 + static_cast<std::size_t>(level)));
}

std::vector<rows::DetailRow> sample_hardware_rows(bool english) {
    const auto numbered = [english](std::size_t label, int n) {
        return entry(english, label) + QStringLiteral(" %1").arg(n);
    };
    const QString memory = QStringLiteral("Samsung M471A1K43BB1-CRC · 8 Go · DDR4 · 2133 MHz");
    return {
        {entry(english, 37), QStringLiteral("Win32_Processor"), QStringLiteral("Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz")},
        {entry(english, 38), QStringLiteral("Win32_BaseBoard"), QStringLiteral("LENOVO · 20F6CTO1WW")},
        {numbered(39, 1), QStringLiteral("Win32_PhysicalMemory"), memory},
        {numbered(39, 2), QStringLiteral("Win32_PhysicalMemory"), memory},
        {numbered(40, 1), QStringLiteral("Registre du pilote (HardwareInformation)"),
         QStringLiteral("Intel(R) HD Graphics 520 · 1 Go")},
        {numbered(41, 1), QStringLiteral("Get-PhysicalDisk"), QStringLiteral("SAMSUNG MZ7LN256HCHP-000L7 · 256 Go · SSD")},
    };
}

std::vector<rows::StatCard> sample_monitor_cards(bool english) {
    std::vector<rows::StatCard> cards;
    cards.push_back(usage_card(english, 61, QStringLiteral("Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz"),
                               entry(english, 65), QStringLiteral("cpu"), processor_series()));
    // 15.9 GiB installed, 70 % of it in use.
    const QString used = QStringLiteral("%1 GiB / %2 GiB %3").arg(fixed(15.9 * 0.70, 1), fixed(15.9, 1), entry(english, 66));
    cards.push_back(usage_card(english, 62, QStringLiteral("16 Go · 2 barrette(s) · DDR4"), used, QStringLiteral("ram"),
                               memory_series()));
    cards.push_back(usage_card(english, 63, QStringLiteral("Intel(R) HD Graphics 520"), entry(english, 65),
                               QStringLiteral("gpu"), graphics_series()));

    const Series watts = power_series();
    const Extremes e = *extremes(watts);
    const double top = 10.0 * std::ceil(std::max(e.high, 10.0) / 10.0);
    const CurvePaths paths = curve(watts, 0.0, top);
    const double newest = *watts.back();
    const QString note = QStringLiteral("%1 · %2 96 min · 64 % · 0–%3 W")
                             .arg(entry(english, 68), entry(english, 69), fixed(top, 0));
    cards.push_back({paths.line, note, entry(english, 71), paths.area, QStringLiteral("power"), entry(english, 64),
                     fixed(e.high, 1) + QStringLiteral(" W"), fixed(e.low, 1) + QStringLiteral(" W"),
                     fixed(newest, 1) + QStringLiteral(" W"), static_cast<float>(newest)});
    return cards;
}

void fill_sample_machine(MainWindow& window, bool english) {
    apply_texts(window, text_table(english));
    fill_identity(window, english);
    fill_alerts_and_health(window, english);
    window.monitor_cards()->set_rows(sample_monitor_cards(english));
}

} // namespace velarin::ui::sample
