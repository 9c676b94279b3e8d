// The metric cards of the Supervision, Diagnostics and Battery pages, built once a second from
// the one-second histories, and the per-core rows of the Performance page.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "velarin/ui/language.hpp"
#include "velarin/ui/monitor/histories.hpp"

namespace velarin::ui {

// One metric card, with the window's field names and order. The thermal cards use it too.
struct StatCardData {
    std::string line_path;     // the curve (curves.hpp)
    std::string caption;       // second line under the title: source or device
    std::string detail;        // the line under the value: window, usage, maximum or status
    std::string area_path;     // the area under the curve
    std::string kind;          // "cpu", "ram", "gpu", "power", "temp" or "freq"
    std::string title;
    std::string scale_top;     // highest value of the card's window, or "—"
    std::string scale_bottom;  // lowest value of the card's window, or "—"
    std::string value;         // newest value with its unit, or "—"
    // The newest value: raw (percent, or watts on the power card) here, a fraction 0..1 on the
    // thermal cards; 0 when absent. Not shown.
    float reading = 0.0F;

    friend bool operator==(const StatCardData&, const StatCardData&) = default;
};

// The processor, memory, graphics and power cards, in this order. `captions` are the processor,
// memory and graphics captions computed once at start (a missing one is empty).
std::vector<StatCardData> build_usage_cards(const MonitorHistories& histories, const TextTable& table,
                                            std::span<const std::string> captions);

// The power card alone (also the Battery page's card).
StatCardData build_power_card(const MonitorHistories& histories, const TextTable& table);

// One logical processor of the Performance page, with the window's field names.
struct CoreLoadData {
    std::string curve;      // the line path of its load over the range 0..100
    std::string frequency;  // "{:.2} GHz", or "not available on this machine"
    std::string label;      // "Core 0"
    std::string load_text;  // "{:.0} %" of the newest load, or "—"
    float load = 0.0F;      // the newest load, 0 when absent

    friend bool operator==(const CoreLoadData&, const CoreLoadData&) = default;
};

// One row per logical processor, in processor order.
std::vector<CoreLoadData> core_load_rows(const MonitorHistories& histories, const TextTable& table);

// "—" (U+2014), the text of every absent reading.
inline constexpr std::string_view kAbsentReading = "\u2014";

}  // namespace velarin::ui
