#include "velarin/ui/tool_output.hpp"

#include "velarin/hal/text.hpp"

namespace velarin::ui {

std::string decode_tool_output(std::string_view bytes) { return hal::utf8_lossy(bytes); }

}  // namespace velarin::ui
