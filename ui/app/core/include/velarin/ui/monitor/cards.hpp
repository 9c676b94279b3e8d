// The metric cards of the Supervision, Diagnostics and Battery pages, built once a second from
// the one-second histories, and the per-core rows of the Performance page.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/texts/number_format.hpp"
#include "velarin/ui/monitor/histories.hpp"
#include "velarin/ui/row_records.hpp"

namespace velarin::ui {

// The metric cards (StatCard) and per-core rows (CoreLoad) are declared in row_records.hpp.

// The processor, memory, graphics and power cards, in this order. `subtitles` are the processor,
// memory and graphics subtitles computed once at start (a missing one is empty).
std::vector<StatCard> build_usage_cards(const MonitorHistories& histories, const TextTable& table,
                                        std::span<const std::string> subtitles);

// The power card alone (also the Battery page's card).
StatCard build_power_card(const MonitorHistories& histories, const TextTable& table);

// The logical processors whose rows are on screen: `count` of them from `first`. Their curves
// are drawn; the others' are not written (a page shows only a few of many).
struct CoreRowsInView {
    std::size_t first = 0;
    std::size_t count = static_cast<std::size_t>(-1);  // every row

    bool contains(std::size_t row) const { return row >= first && row - first < count; }
    friend bool operator==(const CoreRowsInView&, const CoreRowsInView&) = default;
};

// One row per logical processor, in processor order. The rows in `in_view` are whole; the others
// hold their label alone (empty texts, a load of 0), so that they stay the same from one second
// to the next and cost nothing until they come into view, when the page tells.
std::vector<CoreLoad> core_load_rows(const MonitorHistories& histories, const TextTable& table,
                                     CoreRowsInView in_view = {});

}  // namespace velarin::ui
