#include "velarin/ui/texts/number_format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace velarin::ui {

namespace {

constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0};

// The common case without the general conversion (the monitoring writes some thousand numbers
// a second): value × 10^decimals rounded to an integer, which is exact unless the product lies
// within its own rounding error of a half; those few go to the general conversion. False when
// the value is not for this path.
bool append_fixed_fast(std::string& out, double value, int decimals) {
    if (decimals < 0 || decimals > 3 || !(std::fabs(value) < 1e12)) return false;
    const double scaled = value * kPowersOfTen[decimals];
    const double fraction = scaled - std::floor(scaled);
    // The product's error is below 2^-53 of its size; keep well clear of it.
    if (std::fabs(fraction - 0.5) <= std::fabs(scaled) * 4.5e-16 + 1e-300) return false;
    // Not a half, so any rounding to nearest gives the same integer; below 2^52 the sum is exact.
    const auto units = static_cast<std::int64_t>(std::floor(scaled + 0.5));
    std::uint64_t magnitude = units < 0 ? static_cast<std::uint64_t>(-units) : static_cast<std::uint64_t>(units);

    // Digits from the right, with the point after `decimals` of them.
    std::array<char, 40> buffer;
    char* end = buffer.data() + buffer.size();
    char* p = end;
    int written = 0;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        if (++written == decimals) *--p = '.';
    } while (magnitude != 0 || written < decimals);
    if (written == decimals) *--p = '0';  // "0.25": a zero before the point
    if (units < 0) *--p = '-';            // a value that rounds to zero is written without its sign
    out.append(p, end);
    return true;
}

}  // namespace

void append_fixed(std::string& out, double value, int decimals) {
    if (append_fixed_fast(out, value, decimals)) return;
    if (value == 0.0) value = 0.0;  // drops the sign of -0.0
    // The longest fixed text of a double is about 310 digits before the point.
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      decimals < 0 ? 0 : decimals);
    if (result.ec != std::errc{}) return;
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    // A negative value that rounds to zero ("-0.0") is written without its sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) text.remove_prefix(1);
    out += text;
}

std::string format_fixed(double value, int decimals) {
    std::string text;
    append_fixed(text, value, decimals);
    return text;
}

std::string reading_text(std::optional<double> value, int decimals, std::string_view unit, std::string_view absent) {
    if (!value || !std::isfinite(*value)) return std::string(absent);
    std::string text;
    append_fixed(text, *value, decimals);
    text += ' ';
    text += unit;
    return text;
}

double round_tenth_half_away(double value) { return std::round(value * 10.0) / 10.0; }

}  // namespace velarin::ui
