// The detail rows and alerts as the window's list models hold them (the records of
// row_records.hpp), and the detail rows as the lines of the diagnostics text. Each conversion
// keeps the order of its input and copies every text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "velarin/ui/alerts.hpp"
#include "velarin/ui/row_records.hpp"
#include "velarin/ui/sections/detail_rows.hpp"

namespace velarin::ui {

std::vector<DetailRowData> detail_rows_to_model(std::span<const DetailRow> rows);

// "label : value (source)", or "label : value" when the source is empty.
std::vector<std::string> detail_rows_to_lines(std::span<const DetailRow> rows);

std::vector<GaugeRowData> alert_rows_to_model(std::span<const AlertEntry> alerts);

// Every section in page-index order.
std::vector<PageSectionData> page_sections_to_model(std::span<const PageSection> sections);

}  // namespace velarin::ui
