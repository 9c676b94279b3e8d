// WindowsProbe: memory, processor times, per-processor counters, battery and power status.
#include <windows.h>
#include <winternl.h>
#include <powrprof.h>

#include <array>

#include <vector>

#include "velarin/hal/keyboard_client.hpp"
#include "velarin/hal/platform_probe.hpp"
#include "velarin/hal/system_report_runner.hpp"
#include "windows_records.hpp"

namespace velarin::hal {
namespace {

constexpr auto kProcessorPerformanceClass = static_cast<SYSTEM_INFORMATION_CLASS>(8);
constexpr auto kProcessorInformationLevel = static_cast<POWER_INFORMATION_LEVEL>(11);
constexpr auto kSystemBatteryStateLevel = static_cast<POWER_INFORMATION_LEVEL>(5);

std::uint64_t to_u64(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

HalResult<MemoryStatus> WindowsProbe::memory_status() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        return std::unexpected(HalError::access_denied(call_failed("GlobalMemoryStatusEx")));
    }
    return MemoryStatus{status.ullTotalPhys, status.ullAvailPhys};
}

HalResult<CpuTimes> WindowsProbe::cpu_times() {
    FILETIME idle{}, kernel{}, user{};
    if (!GetSystemTimes(&idle, &kernel, &user)) {
        return std::unexpected(HalError::access_denied(call_failed("GetSystemTimes")));
    }
    return CpuTimes{to_u64(idle), to_u64(kernel), to_u64(user)};
}

HalResult<std::vector<CoreCounters>> WindowsProbe::per_core_counters() {
    std::vector<std::byte> performance(kPerformanceBufferSize);
    ULONG returned = 0;
    const NTSTATUS status = NtQuerySystemInformation(kProcessorPerformanceClass, performance.data(),
                                                     static_cast<ULONG>(performance.size()), &returned);
    if (status < 0) {
        return std::unexpected(HalError::unavailable("compteurs par cœur indisponibles " +
                                                     ntstatus_suffix(static_cast<std::uint32_t>(status))));
    }
    auto count = core_entry_count(returned);
    if (!count) return std::unexpected(count.error());

    std::vector<std::byte> power(*count * kPowerEntrySize);
    const LONG power_status =
        CallNtPowerInformation(kProcessorInformationLevel, nullptr, 0, power.data(), static_cast<ULONG>(power.size()));
    std::optional<std::span<const std::byte>> power_entries;
    if (power_status >= 0) power_entries = std::span<const std::byte>(power);
    return zip_core_counters(performance, *count, power_entries);
}

HalResult<BatteryPower> WindowsProbe::battery_state() {
    std::array<std::byte, kBatteryStateSize> state{};
    const LONG status =
        CallNtPowerInformation(kSystemBatteryStateLevel, nullptr, 0, state.data(), static_cast<ULONG>(state.size()));
    if (status < 0) {
        return std::unexpected(HalError::unavailable("état de la batterie indisponible " +
                                                     ntstatus_suffix(static_cast<std::uint32_t>(status))));
    }
    return battery_power(decode_battery_state(state));
}

HalResult<PowerStatus> WindowsProbe::power_status() {
    SYSTEM_POWER_STATUS status{};
    status.ACLineStatus = 255;
    status.BatteryFlag = 255;
    status.BatteryLifePercent = 255;
    if (!GetSystemPowerStatus(&status)) {
        return std::unexpected(HalError::access_denied(call_failed("GetSystemPowerStatus")));
    }
    return decode_power_status(PowerStatusRecord{status.ACLineStatus, status.BatteryFlag, status.BatteryLifePercent});
}

HalResult<SystemReport> WindowsProbe::run_system_report() { return velarin::hal::run_system_report(); }

HalResult<KeyboardState> WindowsProbe::keyboard_read() { return velarin::hal::keyboard_read(); }

HalResult<KeyboardState> WindowsProbe::keyboard_write(std::uint8_t level) {
    return velarin::hal::keyboard_write(level);
}

}  // namespace velarin::hal
