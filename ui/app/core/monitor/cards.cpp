#include "velarin/ui/monitor/cards.hpp"

#include <algorithm>
#include <cmath>

#include "velarin/ui/texts/number_format.hpp"

namespace velarin::ui {
namespace {

constexpr double kGiB = 1073741824.0;

// The lowest and highest readings of a history; both absent when it has none.
struct Range {
    std::optional<double> lowest;
    std::optional<double> highest;
};

Range range_of(const ReadingHistory& history) {
    Range range;
    for (const auto& value : history) {
        if (!value) continue;
        range.lowest = std::min(range.lowest.value_or(*value), *value);
        range.highest = std::max(range.highest.value_or(*value), *value);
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
    card.scale_top = reading_text(range.highest, 0, "%");
    card.scale_bottom = reading_text(range.lowest, 0, "%");
    const auto value = newest(history);
    card.value = reading_text(value, 0, "%");
    card.reading = value ? static_cast<float>(*value) : 0.0F;
    return card;
}

// Why a card has no figure: its source's lateness, else the text for a reading the machine lacks.
std::string missing_note(const MonitorHistories& histories, ReadingSource source, const TextTable& table,
                         TextEntry otherwise) {
    if (const auto& late = histories.late_note(source)) return *late;
    return std::string(table[otherwise]);
}

std::string memory_detail(const MonitorHistories& histories, const TextTable& table) {
    if (!histories.memory) return missing_note(histories, ReadingSource::Memory, table, TextEntry::NotAvailableLabel);
    const hal::MemoryStatus& m = *histories.memory;
    const std::uint64_t used = m.total_bytes > m.available_bytes ? m.total_bytes - m.available_bytes : 0;
    return reading_text(static_cast<double>(used) / kGiB, 1, "GiB") + " / " +
           reading_text(static_cast<double>(m.total_bytes) / kGiB, 1, "GiB") + " " +
           std::string(table[TextEntry::UsedWord]);
}

}  // namespace

std::vector<StatCard> build_usage_cards(const MonitorHistories& histories, const TextTable& table,
                                        std::span<const std::string> subtitles) {
    const auto subtitle = [&](std::size_t i) { return i < subtitles.size() ? subtitles[i] : std::string(); };
    const auto window_note = [&](const ReadingHistory& history, ReadingSource source) {
        if (newest(history)) return std::string(table[TextEntry::LastMinuteNote]);
        return missing_note(histories, source, table, TextEntry::NotAvailableLabel);
    };
    std::vector<StatCard> cards;
    cards.reserve(4);
    cards.push_back(usage_card(histories.cpu_load, table[TextEntry::CpuCardTitle], subtitle(0), "cpu",
                               window_note(histories.cpu_load, ReadingSource::Processor)));
    cards.push_back(usage_card(histories.memory_used, table[TextEntry::MemoryCardTitle], subtitle(1), "ram",
                               memory_detail(histories, table)));
    cards.push_back(usage_card(histories.gpu_load, table[TextEntry::GpuCardTitle], subtitle(2), "gpu",
                               window_note(histories.gpu_load, ReadingSource::Graphics)));
    cards.push_back(build_power_card(histories, table));
    return cards;
}

StatCard build_power_card(const MonitorHistories& histories, const TextTable& table) {
    StatCard card;
    const auto range = range_of(histories.battery_watts);
    const double highest = std::max(range.highest.value_or(0.0), 0.0);
    const double top = 10.0 * std::ceil(std::max(highest, 10.0) / 10.0);
    const auto paths = curve_points(histories.battery_watts, 0.0, top);
    card.line_path = paths.line;
    card.area_path = paths.area;
    card.scale_top = reading_text(range.highest, 1, "W");
    card.scale_bottom = reading_text(range.lowest, 1, "W");
    if (const auto watts = newest(histories.battery_watts)) {
        card.value = reading_text(*watts, 1, "W");
        const hal::BatteryPower* battery = histories.battery ? &*histories.battery : nullptr;
        std::string status(battery && battery->charging ? table[TextEntry::ChargingLabel]
                                                        : table[TextEntry::OnBatteryLabel]);
        if (battery && battery->minutes)
            status +=
                " · " + std::string(table[TextEntry::RemainingWord]) + " " + std::to_string(*battery->minutes) + " min";
        if (battery && battery->percent) status += " · " + std::to_string(*battery->percent) + " %";
        card.footnote = status + " · 0\u2013" + reading_text(top, 0, "W");
        card.reading = static_cast<float>(*watts);
    } else {
        card.value = kAbsentReading;
        card.footnote = missing_note(histories, ReadingSource::Battery, table, TextEntry::PowerNotExposed);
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
        row.load_text = reading_text(load, 0, "%");
        row.frequency = core.mhz ? reading_text(static_cast<double>(*core.mhz) / 1000.0, 2, "GHz")
                                 : std::string(table[TextEntry::NotAvailableLabel]);
        row.curve = curve_line(core.load, 0.0, 100.0);
        row.load = load ? static_cast<float>(*load) : 0.0F;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace velarin::ui
