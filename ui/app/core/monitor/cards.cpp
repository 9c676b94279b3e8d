#include "velarin/ui/monitor/cards.hpp"

#include <algorithm>
#include <cmath>

#include "velarin/ui/texts/number_format.hpp"

namespace velarin::ui {
namespace {

constexpr double kGiB = 1073741824.0;

std::string with_unit(double value, int decimals, std::string_view unit) {
    std::string text = format_fixed(value, decimals);
    text += ' ';
    text += unit;
    return text;
}

struct Range {
    double lowest = 0;
    double highest = 0;
};

std::optional<Range> range_of(const ReadingHistory& history) {
    std::optional<Range> range;
    for (const auto& value : history) {
        if (!value) continue;
        if (!range) range = Range{*value, *value};
        range->lowest = std::min(range->lowest, *value);
        range->highest = std::max(range->highest, *value);
    }
    return range;
}

StatCard usage_card(const ReadingHistory& history, std::string_view title, std::string subtitle, std::string_view kind,
                    std::string footnote) {
    StatCard card;
    const auto paths = usage_curve(history);
    card.line_path = paths.line;
    card.area_path = paths.area;
    card.subtitle = std::move(subtitle);
    card.footnote = std::move(footnote);
    card.kind = kind;
    card.title = title;
    const auto range = range_of(history);
    card.scale_top = range ? with_unit(range->highest, 0, "%") : std::string(kAbsentReading);
    card.scale_bottom = range ? with_unit(range->lowest, 0, "%") : std::string(kAbsentReading);
    const auto value = newest(history);
    card.value = value ? with_unit(*value, 0, "%") : std::string(kAbsentReading);
    card.reading = value ? static_cast<float>(*value) : 0.0F;
    return card;
}

std::string memory_detail(const MonitorHistories& histories, const TextTable& table) {
    if (!histories.memory) return std::string(table[TextEntry::NotAvailableLabel]);
    const hal::MemoryStatus& m = *histories.memory;
    const std::uint64_t used = m.total_bytes > m.available_bytes ? m.total_bytes - m.available_bytes : 0;
    return with_unit(static_cast<double>(used) / kGiB, 1, "GiB") + " / " +
           with_unit(static_cast<double>(m.total_bytes) / kGiB, 1, "GiB") + " " +
           std::string(table[TextEntry::UsedWord]);
}

}  // namespace

std::vector<StatCard> build_usage_cards(const MonitorHistories& histories, const TextTable& table,
                                        std::span<const std::string> subtitles) {
    const auto subtitle = [&](std::size_t i) { return i < subtitles.size() ? subtitles[i] : std::string(); };
    const auto window_note = [&](const ReadingHistory& history) {
        return std::string(newest(history) ? table[TextEntry::LastMinuteNote] : table[TextEntry::NotAvailableLabel]);
    };
    std::vector<StatCard> cards;
    cards.reserve(4);
    cards.push_back(usage_card(histories.cpu_load, table[TextEntry::CpuCardTitle], subtitle(0), "cpu",
                               window_note(histories.cpu_load)));
    cards.push_back(usage_card(histories.memory_used, table[TextEntry::MemoryCardTitle], subtitle(1), "ram",
                               memory_detail(histories, table)));
    cards.push_back(usage_card(histories.gpu_load, table[TextEntry::GpuCardTitle], subtitle(2), "gpu",
                               window_note(histories.gpu_load)));
    cards.push_back(build_power_card(histories, table));
    return cards;
}

StatCard build_power_card(const MonitorHistories& histories, const TextTable& table) {
    StatCard card;
    const auto range = range_of(histories.battery_watts);
    const double highest = std::max(range ? range->highest : 0.0, 0.0);
    const double top = 10.0 * std::ceil(std::max(highest, 10.0) / 10.0);
    const auto paths = curve_points(histories.battery_watts, 0.0, top);
    card.line_path = paths.line;
    card.area_path = paths.area;
    card.scale_top = range ? with_unit(range->highest, 1, "W") : std::string(kAbsentReading);
    card.scale_bottom = range ? with_unit(range->lowest, 1, "W") : std::string(kAbsentReading);
    if (const auto watts = newest(histories.battery_watts)) {
        card.value = with_unit(*watts, 1, "W");
        const hal::BatteryPower* battery = histories.battery ? &*histories.battery : nullptr;
        std::string status(battery && battery->charging ? table[TextEntry::ChargingLabel]
                                                        : table[TextEntry::OnBatteryLabel]);
        if (battery && battery->minutes)
            status +=
                " · " + std::string(table[TextEntry::RemainingWord]) + " " + std::to_string(*battery->minutes) + " min";
        if (battery && battery->percent) status += " · " + std::to_string(*battery->percent) + " %";
        card.footnote = status + " · 0\u2013" + with_unit(top, 0, "W");
        card.reading = static_cast<float>(*watts);
    } else {
        card.value = kAbsentReading;
        card.footnote = table[TextEntry::PowerNotExposed];
    }
    card.title = table[TextEntry::PowerCardTitle];
    card.subtitle = table[TextEntry::BatterySourceValue];
    card.kind = "power";
    return card;
}

std::vector<CoreLoad> core_load_rows(const MonitorHistories& histories, const TextTable& table,
                                     CoreRowsInView in_view) {
    std::vector<CoreLoad> rows;
    rows.reserve(histories.cores.size());
    for (std::size_t i = 0; i < histories.cores.size(); ++i) {
        const CoreHistory& core = histories.cores[i];
        CoreLoad row;
        row.label = std::string(table[TextEntry::CoreWord]) + " " + std::to_string(i);
        if (!in_view.contains(i)) {
            rows.push_back(std::move(row));
            continue;
        }
        const auto load = newest(core.load);
        row.load_text = load ? with_unit(*load, 0, "%") : std::string(kAbsentReading);
        row.frequency = core.mhz ? with_unit(static_cast<double>(*core.mhz) / 1000.0, 2, "GHz")
                                 : std::string(table[TextEntry::NotAvailableLabel]);
        row.curve = curve_line(core.load, 0.0, 100.0);
        row.load = load ? static_cast<float>(*load) : 0.0F;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace velarin::ui
