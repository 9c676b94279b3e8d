// Text printed by a console tool that the program starts (reg.exe, xdg-user-dir).
#pragma once

#include <string>
#include <string_view>

namespace velarin::ui {

// The tool's bytes as UTF-8. Windows console tools writing into a pipe encode their text in the
// console's output code page (the OEM code page for a console of their own), not UTF-8, so text
// that is not valid UTF-8 is converted from that code page; elsewhere invalid bytes become U+FFFD.
std::string decode_tool_output(std::string_view bytes);

}  // namespace velarin::ui
