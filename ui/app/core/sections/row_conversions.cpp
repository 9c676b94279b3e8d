#include "velarin/ui/sections/row_conversions.hpp"

namespace velarin::ui {

std::vector<DetailRowData> detail_rows_to_model(std::span<const DetailRow> rows) {
    std::vector<DetailRowData> model;
    model.reserve(rows.size());
    for (const DetailRow& row : rows) model.push_back({.label = row.label, .source = row.source, .value = row.value});
    return model;
}

std::vector<std::string> detail_rows_to_lines(std::span<const DetailRow> rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const DetailRow& row : rows) {
        std::string line = row.label + " : " + row.value;
        if (!row.source.empty()) line += " (" + row.source + ")";
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<GaugeRowData> alert_rows_to_model(std::span<const AlertEntry> alerts) {
    std::vector<GaugeRowData> model;
    model.reserve(alerts.size());
    for (const AlertEntry& alert : alerts) {
        model.push_back({.name = alert.name, .detail = alert.detail, .status = alert.status, .level = alert.level});
    }
    return model;
}

std::vector<PageSectionData> page_sections_to_model(std::span<const PageSection> sections) {
    std::vector<PageSectionData> model;
    model.reserve(sections.size());
    for (const PageSection& section : sections) {
        model.push_back({.note = section.note, .rows = detail_rows_to_model(section.rows)});
    }
    return model;
}

}  // namespace velarin::ui
