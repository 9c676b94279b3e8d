// Paths of the helper programs built beside the Windows tests (see fakes/CMakeLists.txt).
#pragma once

#include <windows.h>

#include <string>

#include "velarin/hal/text.hpp"

inline std::string fake_program(const std::string& name) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring folder(buffer, length);
    folder.erase(folder.find_last_of(L'\\') + 1);
    return velarin::hal::narrow(folder) + "windows\\fakes\\" + name;
}
