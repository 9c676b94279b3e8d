#include "velarin/ui/number_format.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace velarin::ui {

std::string format_fixed(double value, int decimals) {
    if (value == 0.0) value = 0.0;  // drops the sign of -0.0
    // The longest fixed text of a double is about 310 digits before the point.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    if (result.ec != std::errc{}) return {};
    std::string text(buffer.data(), result.ptr);
    // A negative value that rounds to zero ("-0.0") is written without its sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

double round_tenth_half_away(double value) { return std::round(value * 10.0) / 10.0; }

}  // namespace velarin::ui
