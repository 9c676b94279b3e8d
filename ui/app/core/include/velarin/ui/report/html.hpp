// Escaping text for an HTML document.
#pragma once

#include <string>
#include <string_view>

namespace velarin::ui {

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;", '"' -> "&quot;", "'" -> "&#39;"; every other byte
// is copied. Apply it exactly once to every text that does not come from the program itself.
std::string html_escape(std::string_view text);
// The same, appended to `out`.
void append_html_escaped(std::string& out, std::string_view text);

}  // namespace velarin::ui
