// The system's own text for a Windows error code (FormatMessageW), in UTF-8. Windows only.
#pragma once

#include <windows.h>

#include <string>

namespace velarin::hal {

std::string windows_error_text(DWORD code);

}  // namespace velarin::hal
