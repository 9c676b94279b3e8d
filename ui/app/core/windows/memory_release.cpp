#include "velarin/ui/desktop/memory_release.hpp"

#include "velarin/hal/text.hpp"

#include <malloc.h>
#include <windows.h>
#include <tlhelp32.h>

namespace velarin::ui {

void give_back_free_heap() { _heapmin(); }

namespace {

// The module's committed image regions of code and read-only data, taken out of the working set.
std::size_t release_module(const MODULEENTRY32W& module) {
    std::size_t released = 0;
    auto* at = module.modBaseAddr;
    auto* const end = module.modBaseAddr + module.modBaseSize;
    while (at < end) {
        MEMORY_BASIC_INFORMATION region{};
        if (VirtualQuery(at, &region, sizeof(region)) == 0) break;
        const DWORD protection = region.Protect & 0xff;
        const bool read_only =
            protection == PAGE_READONLY || protection == PAGE_EXECUTE || protection == PAGE_EXECUTE_READ;
        if (region.State == MEM_COMMIT && region.Type == MEM_IMAGE && read_only) {
            // Unlocking pages that are not locked takes them out of the working set (and answers
            // ERROR_NOT_LOCKED).
            VirtualUnlock(region.BaseAddress, region.RegionSize);
            released += region.RegionSize;
        }
        at = static_cast<BYTE*>(region.BaseAddress) + region.RegionSize;
    }
    return released;
}

}  // namespace

std::size_t release_library_pages(std::span<const std::string_view> names) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    std::size_t released = 0;
    MODULEENTRY32W module{};
    module.dwSize = sizeof(module);
    for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module)) {
        if (library_named(hal::narrow(module.szExePath), names)) released += release_module(module);
    }
    CloseHandle(snapshot);
    return released;
}

}  // namespace velarin::ui
