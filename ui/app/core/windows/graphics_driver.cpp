// The graphics driver's identity on Windows: the computer, and each display adapter on the
// desktop by name, device identity and driver version (from the adapter's registry key), without
// loading any graphics driver.
#include "velarin/ui/storage/renderer_memory.hpp"

#include <windows.h>

#include <string>

#include "velarin/hal/text.hpp"
#include "velarin/ui/environment.hpp"

namespace velarin::ui {

namespace {

// The adapter's driver version from its registry key ("\Registry\Machine\System\…"), or empty.
std::wstring driver_version(std::wstring_view device_key) {
    constexpr std::wstring_view kMachine = L"\\Registry\\Machine\\";
    if (device_key.size() <= kMachine.size() ||
        CompareStringOrdinal(device_key.data(), static_cast<int>(kMachine.size()), kMachine.data(),
                             static_cast<int>(kMachine.size()), TRUE) != CSTR_EQUAL)
        return {};
    const std::wstring sub_key(device_key.substr(kMachine.size()));
    wchar_t value[256] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, sub_key.c_str(), L"DriverVersion", RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return {};
    return value;
}

}  // namespace

std::string graphics_driver_key() {
    std::wstring key = L"windows\n";
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD computer_size = MAX_COMPUTERNAME_LENGTH + 1;
    if (GetComputerNameW(computer, &computer_size)) key += std::wstring(computer, computer_size) + L"\n";
    for (DWORD index = 0; index < 64; ++index) {
        DISPLAY_DEVICEW device{};
        device.cb = sizeof(device);
        if (!EnumDisplayDevicesW(nullptr, index, &device, 0)) break;
        if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) == 0) continue;
        key += std::wstring(device.DeviceName) + L"|" + device.DeviceString + L"|" + device.DeviceID + L"|" +
               driver_version(device.DeviceKey) + L"\n";
    }
    std::string text = hal::narrow(key);
    for (const char* name : {"QT_OPENGL", "QT_ANGLE_PLATFORM"}) {
        text += name;
        text += '=';
        text += environment_text(name).value_or("");
        text += '\n';
    }
    return text;
}

}  // namespace velarin::ui
