#include "velarin/ui/sections/diagnostic_lines.hpp"

namespace velarin::ui {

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

}  // namespace velarin::ui
