// Filling the markers of a fixed text ("{}", "{:.0}", "{:.1}") with values.
#pragma once

#include <string>
#include <string_view>

namespace velarin::ui {

// Replaces the first occurrence of `marker` in `text` by `value`; the text is unchanged when it
// holds no such marker.
std::string fill_first(std::string_view text, std::string_view marker, std::string_view value);

// Replaces every occurrence of `marker` in `text` by `value`.
std::string fill_all(std::string_view text, std::string_view marker, std::string_view value);

}  // namespace velarin::ui
