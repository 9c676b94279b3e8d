#include <windows.h>

#include "velarin/hal/text.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

void name_this_thread(std::string_view name) {
    // SetThreadDescription exists from Windows 10 1607 on; looked up so that older systems
    // (and Wine versions without it) still run.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return;
    const auto set =
        reinterpret_cast<SetDescription>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
    if (!set) return;
    const std::wstring wide = hal::widen(name);
    set(GetCurrentThread(), wide.c_str());
}

}  // namespace velarin::ui
