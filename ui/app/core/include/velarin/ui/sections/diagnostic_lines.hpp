// The detail rows as the lines of the diagnostics text, in the order of the rows.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "velarin/ui/sections/detail_rows.hpp"

namespace velarin::ui {

// "label : value (source)", or "label : value" when the source is empty.
std::vector<std::string> detail_rows_to_lines(std::span<const DetailRow> rows);

}  // namespace velarin::ui
