// Text helpers shared by the library and both programs. Every string is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace velarin::hal {

// Removes leading and trailing Unicode white space (White_Space property: ASCII blanks, NEL,
// NBSP, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
std::string_view trim_unicode(std::string_view text);

// Case folding of the ASCII letters only; every other byte is kept.
std::string to_lower_ascii(std::string_view text);
bool equals_ignore_ascii_case(std::string_view a, std::string_view b);

// Decodes bytes as UTF-8, replacing each maximal invalid subsequence by U+FFFD.
std::string utf8_lossy(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);
// The code points of UTF-8 text, each maximal invalid subsequence giving U+FFFD.
std::u32string code_points(std::string_view utf8);

// `value` with `decimals` digits after a decimal point, whatever the locale ("%.Nf").
std::string fixed_decimals(double value, int decimals);

// UTF-8 <-> wide (UTF-16 on Windows) at platform calls. Invalid input is replaced by U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

}  // namespace velarin::hal
