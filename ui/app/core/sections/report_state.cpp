#include "velarin/ui/sections/report_state.hpp"

#include <algorithm>
#include <utility>

#include "velarin/ui/texts/text_fill.hpp"

namespace velarin::ui {

hal::SystemReport report_being_read() {
    hal::SystemReport report;
    report.not_read.emplace();
    for (const std::string_view key : hal::kReportSections)
        report.not_read->push_back({std::string(key), kSectionBeingRead});
    return report;
}

std::string absent_text(const TextTable& table, const hal::SystemReport& report, std::string_view key) {
    const auto limit = hal::section_not_read(report, key);
    if (!limit) return std::string(table[TextEntry::NotAvailableLabel]);
    if (*limit == kSectionBeingRead) return std::string(table[TextEntry::BacklightReading]);
    return fill_all(table[TextEntry::NotReadWithin], "{}", std::to_string(*limit));
}

PageSection absent_section(const TextTable& table, const hal::SystemReport& report, std::string_view key) {
    return PageSection{
        .rows = {detail_row(std::string(table[TextEntry::DataLabel]), absent_text(table, report, key), {})}};
}

bool take_new_sections(hal::SystemReport& held, const hal::SystemReport& newer) {
    if (!held.not_read) return false;
    bool changed = false;
    std::vector<hal::SectionNotRead> still;
    for (hal::SectionNotRead& entry : *held.not_read) {
        if (hal::has_section(held, entry.section)) continue;  // read after all
        if (hal::has_section(newer, entry.section)) {
            hal::copy_section(held, newer, entry.section);
            changed = true;
            continue;
        }
        if (const auto limit = hal::section_not_read(newer, entry.section)) {
            changed = changed || *limit != entry.limit_s;
            entry.limit_s = *limit;
            still.push_back(std::move(entry));
            continue;
        }
        changed = true;  // answered: the machine has none
    }
    held.not_read = still.empty() ? std::nullopt : std::optional(std::move(still));
    return changed;
}

}  // namespace velarin::ui
