#include "velarin/ui/sections/detail_rows.hpp"

#include <utility>

namespace velarin::ui {

DetailRow detail_row(std::string label, std::string value, std::string source) {
    return DetailRow{.label = std::move(label), .value = std::move(value), .source = std::move(source)};
}

PageSection unavailable_section(const TextTable& table) {
    return PageSection{.rows = {detail_row(std::string(table[TextEntry::DataLabel]),
                                           std::string(table[TextEntry::NotAvailableLabel]), {})}};
}

}  // namespace velarin::ui
