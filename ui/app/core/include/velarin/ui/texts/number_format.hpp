// Fixed-point number texts for the readings, the reports and the alerts: a full stop as decimal
// separator in both languages, no digit grouping.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velarin::ui {

// The value with exactly `decimals` digits after the point (none and no point when 0), rounded
// from the exact binary value of the double, an exact tie going to the even last digit:
// 0.25 -> "0.2", 72.25 -> "72.2", 49.5 -> "50", 48.5 -> "48". Zero is written without a sign.
// Non-finite values are written "nan", "inf" or "-inf" (callers treat them as absent first).
std::string format_fixed(double value, int decimals);

// The same text appended to `out`, without a temporary string (for texts built from many numbers).
void append_fixed(std::string& out, double value, int decimals);

// "—" (U+2014), the text of every absent reading.
inline constexpr std::string_view kAbsentReading = "\u2014";

// A reading with its unit, "{value} {unit}" with `decimals` digits (format_fixed), or `absent`
// when there is no value or it is not a finite number: how every page, card, overlay, tooltip
// and section writes a figure.
std::string reading_text(std::optional<double> value, int decimals, std::string_view unit,
                         std::string_view absent = kAbsentReading);

// Rounds to one decimal with halves away from zero: round(value × 10) / 10.
double round_tenth_half_away(double value);

}  // namespace velarin::ui
