// Writing a JSON tree as text: two spaces of indentation per level, ": " after keys, members in
// ascending byte order of their keys, "[]" and "{}" when empty, no line feed at the end.
#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace velarin::ui {

// Strings are written as their UTF-8 bytes, escaping only the quotation mark, the reverse solidus
// and the characters below U+0020 ("\b", "\f", "\n", "\r", "\t", else "\u00xx" in lower case);
// invalid UTF-8 is replaced by U+FFFD. Floating-point numbers are written as the shortest text
// that reads back as the same double, always with a fractional part ("25.0").
// Never throws: any failure of the writer is returned as its message.
std::expected<std::string, std::string> write_indented_json(const nlohmann::json& tree) noexcept;

}  // namespace velarin::ui
