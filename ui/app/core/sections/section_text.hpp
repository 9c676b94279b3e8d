// Helpers shared by the section builders: table texts, numbers with their units, the unavailable
// value. Numbers use a full stop and no grouping in both languages.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/texts/number_format.hpp"
#include "velarin/ui/sections/detail_rows.hpp"

namespace velarin::ui::section_text {

// Sources shared by the hardware and performance lists.
inline constexpr std::string_view kProcessorSource = "Win32_Processor";
inline constexpr std::string_view kGraphicsSource = "Registre du pilote (HardwareInformation)";

inline std::string entry(const TextTable& table, TextEntry index) { return std::string(table[index]); }

inline std::string unavailable(const TextTable& table) { return entry(table, TextEntry::NotAvailableLabel); }

// "{} {}": a table text and a suffix ("Barrette 1", "Température processeur CPU0").
inline std::string labelled(const TextTable& table, TextEntry index, std::string_view suffix) {
    std::string text(table[index]);
    text += ' ';
    text += suffix;
    return text;
}

inline std::string decimal(std::uint64_t value) { return std::to_string(value); }

// The value with its decimals and unit (reading_text), or the unavailable text for a value that is
// not a number.
inline std::string measured(const TextTable& table, double value, int decimals, std::string_view unit) {
    return reading_text(value, decimals, unit, table[TextEntry::NotAvailableLabel]);
}

inline std::string celsius(const TextTable& table, double value) { return measured(table, value, 1, "°C"); }

// Whole gibibytes, halves rounded away from zero: "8 Go".
inline std::string gibibytes(double bytes) { return format_fixed(std::round(bytes / 1073741824.0), 0) + " Go"; }

}  // namespace velarin::ui::section_text
