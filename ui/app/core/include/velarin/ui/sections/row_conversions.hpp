// The detail rows and alerts as the window's list models hold them, and the detail rows as the
// lines of the diagnostics text. Each conversion keeps the order of its input and copies every
// text; the window shell maps these records field by field onto its model rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "velarin/ui/alerts.hpp"
#include "velarin/ui/sections/detail_rows.hpp"

namespace velarin::ui {

// A row of `hardware_rows`, `health_rows` and the detail lists.
struct DetailRowData {
    std::string label;
    std::string source;
    std::string value;

    friend bool operator==(const DetailRowData&, const DetailRowData&) = default;
};

// A row of `alert_rows` and `compatibility_rows`.
struct GaugeRowData {
    std::string name;
    std::string detail;
    std::string status;
    std::int32_t level = 0;  // 0 correct, 1 alert, 2 cannot be judged

    friend bool operator==(const GaugeRowData&, const GaugeRowData&) = default;
};

// A row of `source_rows`: the section's note and its rows.
struct PageSectionData {
    std::string note;
    std::vector<DetailRowData> rows;

    friend bool operator==(const PageSectionData&, const PageSectionData&) = default;
};

std::vector<DetailRowData> detail_rows_to_model(std::span<const DetailRow> rows);

// "label : value (source)", or "label : value" when the source is empty.
std::vector<std::string> detail_rows_to_lines(std::span<const DetailRow> rows);

std::vector<GaugeRowData> alert_rows_to_model(std::span<const AlertEntry> alerts);

// Every section in page-index order.
std::vector<PageSectionData> page_sections_to_model(std::span<const PageSection> sections);

}  // namespace velarin::ui
